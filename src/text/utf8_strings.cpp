#include "text/utf8_strings.h"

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

// The folded letters of one character (appended to out), or its class.
FoldClass FoldChar(char32_t c, std::string* out) {
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
    out->push_back(static_cast<char>(c));
    return FoldClass::Letter;
  }
  if (c >= 'A' && c <= 'Z') {
    out->push_back(static_cast<char>(c - 'A' + 'a'));
    return FoldClass::Letter;
  }
  if (c == '\'' || c == '.' || c == 0x2019 || c == 0x2018 || c == 0x02BC || c == 0x00B4 || c == 0x0060) {
    return FoldClass::Drop;
  }
  if (c >= 0x0300 && c <= 0x036F) return FoldClass::Drop;  // combining marks
  if (c == 0x00C6 || c == 0x00E6) return out->append("ae"), FoldClass::Letter;
  if (c == 0x00DF) return out->append("ss"), FoldClass::Letter;
  if (c == 0x00DE || c == 0x00FE) return out->append("th"), FoldClass::Letter;
  if (c == 0x0152 || c == 0x0153) return out->append("oe"), FoldClass::Letter;
  if (c == 0x0132 || c == 0x0133) return out->append("ij"), FoldClass::Letter;
  if (c >= 0x00C0 && c <= 0x00FF) {
    const char base = kLatin1Base[c - 0xC0];
    if (base == '.') return FoldClass::Separator;
    out->push_back(base);
    return FoldClass::Letter;
  }
  if (c >= 0x0100 && c <= 0x017F) {
    out->push_back(kLatinExtendedA[c - 0x100]);
    return FoldClass::Letter;
  }
  if (c == 0x0218 || c == 0x0219) return out->push_back('s'), FoldClass::Letter;
  if (c == 0x021A || c == 0x021B) return out->push_back('t'), FoldClass::Letter;
  if (c < 0x80 || (c >= 0x80 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F)) return FoldClass::Separator;
  AppendUtf8(c, out);
  return FoldClass::Keep;
}

template <typename Next>
std::string Fold(Next next) {
  std::string key;
  bool pendingBlank = false;
  char32_t c;
  while (next(&c)) {
    std::string letters;
    switch (FoldChar(c, &letters)) {
      case FoldClass::Drop: break;
      case FoldClass::Separator: pendingBlank = !key.empty(); break;
      default:
        if (pendingBlank) key.push_back(' ');
        pendingBlank = false;
        key += letters;
        break;
    }
  }
  return key;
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
  if (text.find('\0') != std::string_view::npos) return false;
  return IsValidUtf8(std::string(text).c_str());
}

std::string Utf8From1252(std::string_view text) {
  const std::string source(text.substr(0, text.find('\0')));
  std::string out(NarrowToUtf8Length(source.c_str()) + 1, '\0');
  NarrowToUtf8(out.data(), out.size(), source.c_str());
  out.resize(out.size() - 1);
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

std::string FoldKey(std::string_view utf8) {
  const std::string text(utf8.substr(0, utf8.find('\0')));
  std::size_t at = 0;
  return Fold([&](char32_t* c) {
    if (at >= text.size()) return false;
    if (!DecodeUtf8(text.c_str(), &at, c)) {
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
  return Fold([&](char32_t* c) {
    if (i >= text.size()) return false;
    *c = FromNarrow(static_cast<unsigned char>(text[i++]));
    return true;
  });
}

}  // namespace xel::answers
