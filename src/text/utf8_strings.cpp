#include "text/utf8_strings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/text_conversion.h"
#include "text/utf8_text.h"

namespace xel::answers {
namespace {

// One character of the library's 8-bit text, as the W entry points widen it.
char32_t FromNarrow(unsigned char b) { return static_cast<char32_t>(WidenByte(b)); }

// Base letters of U+00C0-U+00FF ('.' marks the two that are not letters),
// and of Latin Extended-A, U+0100-U+017F.
constexpr char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo.ouuuuyts" "aaaaaaaceeeeiiiidnooooo.ouuuuyty";
constexpr char kLatinExtendedA[] =
    "aaaaaaccccccccdd" "ddeeeeeeeeeegggg" "gggghhhhiiiiiiii" "iiiijjkkklllllll"
    "lllnnnnnnnnnoooo" "oooorrrrrrssssss" "ssttttttuuuuuuuu" "uuuuwwyyyzzzzzzs";

enum class FoldClass { Letter, Drop, Separator, Keep };

// The folded letters of one character: at most four bytes (a kept
// character's UTF-8 form), written to letters with their count.
struct Folded {
  FoldClass kind;
  char letters[4];
  int count = 0;
  void Put(char ch) { letters[count++] = ch; }
  void Put(const char* two) { Put(two[0]), Put(two[1]); }
};

// The folded letters of one character, or its class.
Folded FoldChar(char32_t c) {
  Folded f{FoldClass::Letter, {}, 0};
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return f.Put(static_cast<char>(c)), f;
  if (c >= 'A' && c <= 'Z') return f.Put(static_cast<char>(c - 'A' + 'a')), f;
  if (c == '\'' || c == '.' || c == 0x2019 || c == 0x2018 || c == 0x02BC || c == 0x00B4 || c == 0x0060) {
    f.kind = FoldClass::Drop;
    return f;
  }
  if (c >= 0x0300 && c <= 0x036F) return f.kind = FoldClass::Drop, f;  // combining marks
  if (c == 0x00C6 || c == 0x00E6) return f.Put("ae"), f;
  if (c == 0x00DF) return f.Put("ss"), f;
  if (c == 0x00DE || c == 0x00FE) return f.Put("th"), f;
  if (c == 0x0152 || c == 0x0153) return f.Put("oe"), f;
  if (c == 0x0132 || c == 0x0133) return f.Put("ij"), f;
  if (c >= 0x00C0 && c <= 0x00FF) {
    const char base = kLatin1Base[c - 0xC0];
    if (base == '.') return f.kind = FoldClass::Separator, f;
    return f.Put(base), f;
  }
  if (c >= 0x0100 && c <= 0x017F) return f.Put(kLatinExtendedA[c - 0x100]), f;
  if (c == 0x0218 || c == 0x0219) return f.Put('s'), f;
  if (c == 0x021A || c == 0x021B) return f.Put('t'), f;
  if (c < 0x80 || (c >= 0x80 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F)) return f.kind = FoldClass::Separator, f;
  std::string utf8;
  AppendUtf8(c, &utf8);
  for (char ch : utf8) f.Put(ch);
  f.kind = FoldClass::Keep;
  return f;
}

// The fold of a run of characters into key: next(&c) gives them one by
// one, at most `bytes` of them (each takes a byte of text or more). Each
// gives at most five bytes of the key (a blank and the four of a Folded),
// so the key is written into room for that many (on the stack for a text
// of a place part's length) and made a string of its length. An ASCII
// letter or digit, the most common character by far, is handled in place;
// every other character goes through FoldChar.
template <typename Next>
std::string Fold(std::size_t bytes, Next next) {
  constexpr std::size_t kOnStack = 5 * 128;
  char stack[kOnStack];
  std::string heap;
  char* key = stack;
  if (5 * bytes > kOnStack) {
    heap.resize(5 * bytes);
    key = heap.data();
  }
  std::size_t n = 0;
  bool pendingBlank = false;
  char32_t c;
  while (next(&c)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
      if (pendingBlank) key[n++] = ' ';
      pendingBlank = false;
      key[n++] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      continue;
    }
    const Folded f = FoldChar(c);
    switch (f.kind) {
      case FoldClass::Drop: break;
      case FoldClass::Separator: pendingBlank = n > 0; break;
      default:
        if (pendingBlank) key[n++] = ' ';
        pendingBlank = false;
        for (int k = 0; k < f.count; ++k) key[n++] = f.letters[k];
        break;
    }
  }
  if (key == stack) return std::string(stack, n);
  heap.resize(n);
  return heap;
}

// Words that name the kind of a division rather than the division.
constexpr std::string_view kKindWords[] = {
    "county", "co", "cnty", "parish", "borough", "census", "area", "municipality", "municipio", "municipal",
    "province", "provincia", "prov", "region", "regione", "state", "district", "department", "departement",
    "dept", "oblast", "prefecture", "governorate", "autonomous", "community", "republic", "of", "the", "de",
    "del", "la", "le", "des", "du", "and", "city", "capital", "territory", "voivodeship", "canton", "land",
    "free", "federal", "special", "administrative", "metropolitan", "krai", "kray", "okrug", "comunidad",
    "communaute", "autonoma", "autonome"};

bool IsKindWord(std::string_view word) {
  for (std::string_view k : kKindWords) {
    if (k == word) return true;
  }
  return false;
}

}  // namespace

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string DivisionKey(std::string_view utf8) {
  const std::string folded = FoldKey(utf8);
  std::string key;
  std::size_t i = 0;
  while (i < folded.size()) {
    std::size_t j = folded.find(' ', i);
    if (j == std::string::npos) j = folded.size();
    const std::string_view word(folded.data() + i, j - i);
    if (!IsKindWord(word)) {
      if (!key.empty()) key.push_back(' ');
      key.append(word);
    }
    i = j + 1;
  }
  return key;
}

bool IsUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead == 0) return false;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    // One character's bytes, terminated, for the decoder (a NUL among them
    // fails it, as a NUL anywhere fails the text).
    char bytes[5] = {};
    const std::size_t n = std::min<std::size_t>(4, text.size() - at);
    std::memcpy(bytes, text.data() + at, n);
    std::size_t used = 0;
    char32_t c;
    if (!DecodeUtf8(bytes, &used, &c)) return false;
    at += used;
  }
  return true;
}

std::string Utf8From1252(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t ascii = 0;
  while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
  if (ascii == text.size()) return std::string(text);  // ASCII is its own UTF-8 form
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out.push_back(ch);
    } else {
      AppendUtf8(static_cast<std::uint16_t>(WidenByte(b)), &out);  // as NarrowToUtf8 widens it
    }
  }
  return out;
}

bool CopyUtf8(char* out, std::size_t size, std::string_view text) {
  if (out == nullptr || size == 0) return text.empty();
  std::size_t n = text.size();
  const bool fits = n < size;
  if (!fits) {
    n = size - 1;
    // Back to the start of a character.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return fits;
}

namespace {

// How FoldChar folds each ASCII character, as one byte: the lower-case
// letter or digit, kAsciiDrop (apostrophe, period, grave accent: dropped)
// or kAsciiSeparator (every other: a separator).
constexpr char kAsciiSeparator = 0;
constexpr char kAsciiDrop = 1;
constexpr std::array<char, 128> kAsciiFold = [] {
  std::array<char, 128> t{};
  for (int c = 0; c < 128; ++c) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      t[c] = static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      t[c] = static_cast<char>(c - 'A' + 'a');
    } else if (c == '\'' || c == '.' || c == '`') {
      t[c] = kAsciiDrop;
    } else {
      t[c] = kAsciiSeparator;
    }
  }
  return t;
}();

}  // namespace

std::string FoldKey(std::string_view utf8) {
  const std::string_view text = utf8.substr(0, utf8.find('\0'));
  // An ASCII text of a place part's length: Fold's rule by the table, one
  // byte at a time into a key on the stack (never longer than the text).
  constexpr std::size_t kAsciiOnStack = 256;
  if (text.size() <= kAsciiOnStack &&
      std::all_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
    char key[kAsciiOnStack];
    std::size_t n = 0;
    bool pendingBlank = false;
    for (const char ch : text) {
      const char f = kAsciiFold[static_cast<unsigned char>(ch)];
      if (f == kAsciiSeparator) {
        pendingBlank = n > 0;
      } else if (f != kAsciiDrop) {
        if (pendingBlank) key[n++] = ' ';
        pendingBlank = false;
        key[n++] = f;
      }
    }
    return std::string(key, n);
  }
  std::size_t at = 0;
  return Fold(text.size(), [&](char32_t* c) {
    if (at >= text.size()) return false;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      *c = lead;
      ++at;
      return true;
    }
    // The bytes of one character, terminated, for the decoder (which reads
    // to a NUL and never past it): the view need not end in one.
    char bytes[5] = {};
    const std::size_t n = std::min<std::size_t>(4, text.size() - at);
    std::memcpy(bytes, text.data() + at, n);
    std::size_t used = 0;
    if (DecodeUtf8(bytes, &used, c)) {
      at += used;
    } else {
      ++at;  // a stray byte counts as a separator
      *c = ' ';
    }
    return true;
  });
}

std::string TrimmedRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string FoldKey1252(std::string_view text) {
  std::size_t i = 0;
  return Fold(text.size(), [&](char32_t* c) {
    if (i >= text.size()) return false;
    *c = FromNarrow(static_cast<unsigned char>(text[i++]));
    return true;
  });
}

}  // namespace xel::answers
