// The collation of place names: a three-way comparison that ignores case,
// accents and punctuation, stops at a terminator and lets the ligatures
// match their two-letter spellings. Every sorted city list of a data set is
// in this order, with the tables of the set's own code page.
#include "cities/collation.h"

#include "state/zezuv_state.h"

namespace xel {

// Folded byte of every character: code page 437 letters at 0x80-0xA7 and
// Windows-1252 letters at 0xC0-0xFF (a legacy set stores OEM text, a host
// types ANSI text).
const unsigned char oemFoldTable[256] = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 00-0F
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 10-1F
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,  // 20-2F
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,  // 30-3F
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 40-4F
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,  // 50-5F
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 60-6F
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,  // 70-7F
    0x43, 0x55, 0x45, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x41, 0x41,  // 80-8F
    0x45, 0x41, 0x41, 0x4F, 0x4F, 0x4F, 0x55, 0x55, 0x59, 0x4F, 0x55, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 90-9F
    0x41, 0x49, 0x4F, 0x55, 0x4E, 0x4E, 0x41, 0x4F, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,  // A0-AF
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,  // B0-BF
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,  // C0-CF
    0x44, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x4F, 0xD7, 0x4F, 0x55, 0x55, 0x55, 0x55, 0x59, 0xDE, 0xDF,  // D0-DF
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,  // E0-EF
    0x4F, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x4F, 0xF7, 0x4F, 0x55, 0x55, 0x55, 0x55, 0x59, 0xFE, 0x59,  // F0-FF
};

// Folded byte of every character under Windows-1252.
const unsigned char ansiFoldTable[256] = {
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 00-0F
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,  // 10-1F
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,  // 20-2F
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,  // 30-3F
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 40-4F
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,  // 50-5F
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,  // 60-6F
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,  // 70-7F
    0x9E, 0x59, 0x20, 0x46, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x53, 0x8B, 0x4F, 0x20, 0x20, 0x20,  // 80-8F
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x53, 0x9B, 0x4F, 0x9D, 0x9E, 0x59,  // 90-9F
    0x20, 0x20, 0x43, 0x4C, 0x20, 0x59, 0x20, 0x20, 0xA8, 0x20, 0xAA, 0xAB, 0xAC, 0xAD, 0x20, 0xAF,  // A0-AF
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0x55, 0xB6, 0x2A, 0xB8, 0xB9, 0xBA, 0xBB, 0x20, 0x20, 0x20, 0xBF,  // B0-BF
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,  // C0-CF
    0x44, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x4F, 0xD7, 0x4F, 0x55, 0x55, 0x55, 0x55, 0x59, 0xDE, 0xDF,  // D0-DF
    0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x41, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,  // E0-EF
    0x4F, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x4F, 0xF7, 0x4F, 0x55, 0x55, 0x55, 0x55, 0x59, 0xFE, 0x59,  // F0-FF
};

namespace {

// Collation classes of a character.
enum : unsigned char {
  kOrdinary = 0,    // compared through the fold table
  kIgnored = 1,     // skipped as if absent
  kTerminator = 2,  // the name ends here
  kExpanding = 3,   // compares as its folded letter followed by an E
};

// Legacy sets: digits are ignored; a comma, a left parenthesis or a
// greater-than sign ends the name.
constexpr unsigned char oemClassTable[256] = {
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 00-0F
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 10-1F
    1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1,  // 20-2F
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1,  // 30-3F
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 40-4F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,  // 50-5F
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 60-6F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,  // 70-7F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 80-8F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,  // 90-9F
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1,  // A0-AF
    1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // B0-BF
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // C0-CF
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // D0-DF
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // E0-EF
    0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,  // F0-FF
};

// Current sets: digits compare; a left parenthesis or a greater-than sign
// ends the name; the comma is ignored; Œ, œ, Æ and æ expand with an E.
constexpr unsigned char ansiClassTable[256] = {
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 00-0F
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // 10-1F
    1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1,  // 20-2F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 1,  // 30-3F
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 40-4F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,  // 50-5F
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 60-6F
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1,  // 70-7F
    1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 1, 3, 1, 1, 1,  // 80-8F
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 3, 1, 1, 0,  // 90-9F
    1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // A0-AF
    1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // B0-BF
    0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // C0-CF
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // D0-DF
    0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // E0-EF
    0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,  // F0-FF
};

constexpr int kLetterE = 'E';

inline int Folded(const unsigned char* fold, const unsigned char* p) {
  return static_cast<signed char>(fold[*p]);
}

// The next character the comparison reads from p on: ignored characters
// skipped, a terminator taken as the end of the text (its NUL).
inline const unsigned char* NextCompared(const unsigned char* cls, const unsigned char* p) {
  while (cls[*p] == kIgnored) ++p;
  if (cls[*p] == kTerminator) {
    while (*p != 0) ++p;
  }
  return p;
}

int Compare(const unsigned char* fold, const unsigned char* cls, const unsigned char* k,
            const unsigned char* s) {
  for (;;) {
    if (*k == 0 && *s == 0) return 0;
    while (cls[*k] == kIgnored) ++k;
    while (cls[*s] == kIgnored) ++s;
    if (cls[*k] == kTerminator) {
      while (*k != 0) ++k;
    }
    if (cls[*s] == kTerminator) {
      while (*s != 0) ++s;
    }
    const int a = Folded(fold, k);
    const int b = Folded(fold, s);
    if (a != b) return a - b;
    const bool kExpands = cls[*k] == kExpanding;
    const bool sExpands = cls[*s] == kExpanding;
    // An expanding letter against its plain first letter: its E meets the
    // other side's next compared character, found as the loop finds one
    // (ignored characters skipped, a terminator read as the end), so that
    // "Lœuilly" sorts as "Loeuilly" against "Lo Peatge" and "Lognes" alike.
    // Equal folds mean the other character is a letter, never the end, so
    // the byte after it exists (it may be the terminating NUL).
    if (kExpands && !sExpands && *s != 0) {
      const unsigned char* t = NextCompared(cls, s + 1);
      const int n = Folded(fold, t);
      if (n != kLetterE) return kLetterE - n;
      s = t;
    } else if (sExpands && !kExpands && *k != 0) {
      const unsigned char* t = NextCompared(cls, k + 1);
      const int n = Folded(fold, t);
      if (n != kLetterE) return n - kLetterE;
      k = t;
    }
    if (*k != 0) ++k;
    if (*s != 0) ++s;
  }
}

}  // namespace

PreparedKey::PreparedKey(CodePage codePage, const char* key) {
  fold_ = codePage == CodePage::Oem ? oemFoldTable : ansiFoldTable;
  class_ = codePage == CodePage::Oem ? oemClassTable : ansiClassTable;
  std::size_t n = 0;
  if (key != nullptr) {
    while (n < sizeof text_ - 1 && key[n] != '\0') {
      text_[n] = static_cast<unsigned char>(key[n]);
      ++n;
    }
  }
  text_[n] = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    folded_[i] = static_cast<signed char>(fold_[text_[i]]);
    expands_[i] = class_[text_[i]] == kExpanding;
    std::size_t j = i;
    while (class_[text_[j]] == kIgnored) ++j;
    if (class_[text_[j]] == kTerminator) j = n;
    resume_[i] = static_cast<unsigned char>(j);
  }
  prefix_ = CollationPrefix(codePage, reinterpret_cast<const char*>(text_));
}

PreparedKey::PreparedKey(const char* key)
    : PreparedKey(State().foldTable == oemFoldTable ? CodePage::Oem : CodePage::Ansi, key) {}

// Compare above with the key's side read from the tables made once.
int PreparedKey::Compare(const char* stored) const {
  static constexpr unsigned char kEmpty[1] = {0};
  const unsigned char* s = stored != nullptr ? reinterpret_cast<const unsigned char*>(stored) : kEmpty;
  const unsigned char* fold = fold_;
  const unsigned char* cls = class_;
  std::size_t k = 0;
  for (;;) {
    if (text_[k] == 0 && *s == 0) return 0;
    k = resume_[k];
    while (cls[*s] == kIgnored) ++s;
    if (cls[*s] == kTerminator) {
      while (*s != 0) ++s;
    }
    const int a = folded_[k];
    const int b = static_cast<signed char>(fold[*s]);
    if (a != b) return a - b;
    const bool kExpands = expands_[k];
    const bool sExpands = cls[*s] == kExpanding;
    if (kExpands && !sExpands && *s != 0) {
      const unsigned char* t = NextCompared(cls, s + 1);
      const int n = static_cast<signed char>(fold[*t]);
      if (n != kLetterE) return kLetterE - n;
      s = t;
    } else if (sExpands && !kExpands && text_[k] != 0) {
      const std::size_t t = resume_[k + 1];
      const int n = folded_[t];
      if (n != kLetterE) return n - kLetterE;
      k = t;
    }
    if (text_[k] != 0) ++k;
    if (*s != 0) ++s;
  }
}

// The comparison reads both texts as sequences of folded bytes (signed),
// ignored characters left out, an expanding letter read as its fold and an
// E, a terminator read as the end, and the end as the fold of NUL for as
// long as the other text goes on; its answer is the difference of the first
// bytes that differ. So the first four bytes of each, offset to unsigned and
// put in order in one number, compare as the texts do wherever they differ.
std::uint32_t CollationPrefix(CodePage codePage, const char* text) {
  static constexpr unsigned char kEmpty[1] = {0};
  const unsigned char* fold = codePage == CodePage::Oem ? oemFoldTable : ansiFoldTable;
  const unsigned char* cls = codePage == CodePage::Oem ? oemClassTable : ansiClassTable;
  const unsigned char* p = text != nullptr ? reinterpret_cast<const unsigned char*>(text) : kEmpty;
  constexpr int kUnits = 4;
  // A folded byte as a signed value plus 128 is the byte with its top bit
  // turned over.
  std::uint32_t prefix = 0;
  int units = 0;
  for (;;) {
    const unsigned char b = *p;
    const unsigned char kind = cls[b];
    if (kind == kIgnored) {
      ++p;
      continue;
    }
    if (b == 0 || kind == kTerminator) break;
    prefix = prefix << 8 | (fold[b] ^ 0x80u);
    if (++units == kUnits) return prefix;
    if (kind == kExpanding) {
      prefix = prefix << 8 | (static_cast<unsigned>(kLetterE) ^ 0x80u);
      if (++units == kUnits) return prefix;
    }
    ++p;
  }
  // The end, and what follows it, as the fold of NUL.
  const std::uint32_t end = fold[0] ^ 0x80u;
  for (; units < kUnits; ++units) prefix = prefix << 8 | end;
  return prefix;
}

// Negative, 0 or positive as key sorts before, equal to or after stored; a
// null text compares as an empty one.
int CompareNamesIn(CodePage codePage, const char* key, const char* stored) {
  static constexpr unsigned char kEmpty[1] = {0};
  const unsigned char* k = key != nullptr ? reinterpret_cast<const unsigned char*>(key) : kEmpty;
  const unsigned char* s = stored != nullptr ? reinterpret_cast<const unsigned char*>(stored) : kEmpty;
  if (codePage == CodePage::Oem) return Compare(oemFoldTable, oemClassTable, k, s);
  return Compare(ansiFoldTable, ansiClassTable, k, s);
}

// Compares under the tables of the loaded data set: the OEM tables while a
// legacy set is loaded, the ANSI tables otherwise (also with no set loaded).
int CompareNames(const char* key, const char* stored) {
  const CodePage page = State().foldTable == oemFoldTable ? CodePage::Oem : CodePage::Ansi;
  return CompareNamesIn(page, key, stored);
}

}  // namespace xel
