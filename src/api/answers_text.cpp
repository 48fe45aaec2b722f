#include "api/answers_text.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace xel::answers {
namespace {

// Windows-1252 bytes 0x80-0x9F as Unicode; 0 where the code page has no
// character (those bytes are read as their Latin-1 control characters).
constexpr char16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t From1252(unsigned char b) {
  if (b >= 0x80 && b < 0xA0 && k1252High[b - 0x80] != 0) return k1252High[b - 0x80];
  return b;
}

// Decodes one character at text[i]; 0 bytes consumed when malformed.
std::size_t Decode(std::string_view text, std::size_t i, char32_t* cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  std::size_t n;
  char32_t c;
  char32_t least;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, c = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, c = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, c = b0 & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *cp = c;
  return n;
}

void Encode(char32_t c, std::string* out) {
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
  Encode(c, out);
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
  char32_t c;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Decode(text, i, &c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Utf8From1252(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) Encode(From1252(static_cast<unsigned char>(ch)), &out);
  return out;
}

bool Utf8To1252(std::string_view utf8, std::string* out) {
  out->clear();
  char32_t c;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t n = Decode(utf8, i, &c);
    if (n == 0) return false;
    i += n;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out->push_back(static_cast<char>(c));
      continue;
    }
    int found = -1;
    for (int k = 0; k < 32; ++k) {
      if (k1252High[k] != 0 && k1252High[k] == c) found = k;
    }
    if (found < 0) return false;
    out->push_back(static_cast<char>(0x80 + found));
  }
  return true;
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
  std::size_t i = 0;
  return Fold([&](char32_t* c) {
    while (i < utf8.size()) {
      const std::size_t n = Decode(utf8, i, c);
      if (n == 0) {
        ++i;  // a stray byte counts as a separator
        *c = ' ';
        return true;
      }
      i += n;
      return true;
    }
    return false;
  });
}

std::string FoldKey1252(std::string_view text) {
  std::size_t i = 0;
  return Fold([&](char32_t* c) {
    if (i >= text.size()) return false;
    *c = From1252(static_cast<unsigned char>(text[i++]));
    return true;
  });
}

}  // namespace xel::answers
