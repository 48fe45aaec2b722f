#include "text/utf8_text.h"

#include <cstdint>

#include "text/text_conversion.h"

namespace xel {
namespace {

// Bytes of the UTF-8 form of codePoint (a valid scalar value or U+FFFD).
std::size_t EncodedLength(char32_t codePoint) {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  return 4;
}

// Writes the UTF-8 form of codePoint at out (EncodedLength bytes).
void Encode(char32_t codePoint, char* out) {
  auto put = [&out](unsigned value) { *out++ = static_cast<char>(value); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

// Appends characters to a bounded UTF-8 destination, whole characters only.
class Utf8Writer {
 public:
  Utf8Writer(char* destination, std::size_t size) : out_(destination), size_(size) {}

  // Returns false (writing nothing) when the character does not fit before the NUL.
  bool Put(char32_t codePoint) {
    std::size_t n = EncodedLength(codePoint);
    if (size_ == 0 || length_ + n > size_ - 1) return false;
    Encode(codePoint, out_ + length_);
    length_ += n;
    return true;
  }

  Utf8Result Finish(bool overflowed, Utf8Overflow overflow) {
    if (size_ == 0) return Utf8Result::kTooLong;
    if (overflowed && overflow == Utf8Overflow::kEmpty) length_ = 0;
    out_[length_] = '\0';
    return overflowed ? Utf8Result::kTooLong : Utf8Result::kOk;
  }

 private:
  char* out_;
  std::size_t size_;
  std::size_t length_ = 0;
};

// Calls unit(u) for each UTF-16 code unit of the UTF-8 source. Returns false
// at the first malformed sequence.
template <typename UnitSink>
bool ForEachUnit(const char* source, UnitSink unit) {
  if (source == nullptr) return true;
  std::size_t at = 0;
  char32_t cp = 0;
  while (source[at] != '\0') {
    if (!DecodeUtf8(source, &at, &cp)) return false;
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      if (!unit(static_cast<std::uint16_t>(0xD800 + (v >> 10)))) return true;
      if (!unit(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)))) return true;
    } else if (!unit(static_cast<std::uint16_t>(cp))) {
      return true;
    }
  }
  return true;
}

}  // namespace

bool DecodeUtf8(const char* text, std::size_t* at, char32_t* codePoint) {
  const auto* s = reinterpret_cast<const unsigned char*>(text) + *at;
  const unsigned lead = s[0];
  if (lead == 0) return false;
  if (lead < 0x80) {
    *codePoint = lead;
    *at += 1;
    return true;
  }
  // Well-formed sequences (the Unicode standard's table of them): the second
  // byte's range depends on the lead, which excludes overlong forms,
  // surrogates and values above U+10FFFF.
  std::size_t length;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return false;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned b = s[k];  // a NUL here fails the range check, so no read past it
    if (b < low || b > high) return false;
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
  }
  *codePoint = cp;
  *at += length;
  return true;
}

bool IsValidUtf8(const char* text) {
  return ForEachUnit(text, [](std::uint16_t) { return true; });
}

std::size_t Utf8NarrowLength(const char* source) {
  std::size_t n = 0;
  if (!ForEachUnit(source, [&n](std::uint16_t) {
        ++n;
        return true;
      })) {
    return SIZE_MAX;
  }
  return n;
}

Utf8Result Utf8ToNarrow(char* destination, std::size_t size, const char* source) {
  if (size == 0) return Utf8Result::kTooLong;
  std::size_t n = 0;
  bool overflowed = false;
  const bool wellFormed = ForEachUnit(source, [&](std::uint16_t u) {
    if (n + 1 >= size) {
      overflowed = true;
      return false;
    }
    destination[n++] = static_cast<char>(NarrowUnit(static_cast<XelWideChar>(u)));
    return true;
  });
  // A malformed sequence after the cut still makes the text bad: check all of it.
  if (!wellFormed || (overflowed && !IsValidUtf8(source))) {
    destination[0] = '\0';
    return Utf8Result::kBadText;
  }
  if (overflowed) {
    destination[0] = '\0';
    return Utf8Result::kTooLong;
  }
  destination[n] = '\0';
  return Utf8Result::kOk;
}

Utf8Result Utf8ToWide(XelWideChar* destination, std::size_t units, const char* source) {
  if (units == 0) return Utf8Result::kTooLong;
  std::size_t n = 0;
  bool overflowed = false;
  const bool wellFormed = ForEachUnit(source, [&](std::uint16_t u) {
    if (n + 1 >= units) {
      overflowed = true;
      return false;
    }
    destination[n++] = static_cast<XelWideChar>(u);
    return true;
  });
  if (!wellFormed || (overflowed && !IsValidUtf8(source))) {
    destination[0] = 0;
    return Utf8Result::kBadText;
  }
  if (overflowed) {
    destination[0] = 0;
    return Utf8Result::kTooLong;
  }
  destination[n] = 0;
  return Utf8Result::kOk;
}

Utf8Result NarrowToUtf8(char* destination, std::size_t size, const char* source, Utf8Overflow overflow) {
  Utf8Writer writer(destination, size);
  bool overflowed = false;
  if (source != nullptr) {
    for (std::size_t i = 0; source[i] != '\0'; ++i) {
      const auto unit = static_cast<std::uint16_t>(WidenByte(static_cast<unsigned char>(source[i])));
      if (!writer.Put(unit)) {
        overflowed = true;
        break;
      }
    }
  }
  return writer.Finish(overflowed, overflow);
}

Utf8Result WideToUtf8(char* destination, std::size_t size, const XelWideChar* source, Utf8Overflow overflow) {
  Utf8Writer writer(destination, size);
  bool overflowed = false;
  if (source != nullptr) {
    for (std::size_t i = 0; source[i] != 0; ++i) {
      char32_t cp = static_cast<std::uint16_t>(source[i]);
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        const char32_t next = static_cast<std::uint16_t>(source[i + 1]);
        if (next >= 0xDC00 && next <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
          ++i;
        } else {
          cp = 0xFFFD;
        }
      } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
        cp = 0xFFFD;
      }
      if (!writer.Put(cp)) {
        overflowed = true;
        break;
      }
    }
  }
  return writer.Finish(overflowed, overflow);
}

std::size_t NarrowToUtf8Length(const char* source) {
  std::size_t n = 0;
  if (source == nullptr) return 0;
  for (std::size_t i = 0; source[i] != '\0'; ++i) {
    n += EncodedLength(static_cast<std::uint16_t>(WidenByte(static_cast<unsigned char>(source[i]))));
  }
  return n;
}

bool HasControlCharacter(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u < 0x20 || u == 0x7F) return true;
    if (u == 0xC2 && i + 1 < length && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      return true;
    }
  }
  return false;
}

}  // namespace xel
