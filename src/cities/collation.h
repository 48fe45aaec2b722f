// The collation of place names: every city list of a data set and the
// personal atlas are kept in this order.
#pragma once

#include <cstdint>

namespace xel {

enum class CodePage { Ansi, Oem };

// Upper-case folding tables of the two code pages (Windows-1252 and 437).
extern const unsigned char ansiFoldTable[256];
extern const unsigned char oemFoldTable[256];

// Compares key with stored under the collation of a code page: negative,
// 0 or positive as key sorts before, equal to or after stored.
int CompareNamesIn(CodePage codePage, const char* key, const char* stored);

// CompareNamesIn with the code page of the loaded data set (its foldTable);
// the ANSI tables when none is loaded.
int CompareNames(const char* key, const char* stored);

// The first four characters the collation compares of text (an expanding
// letter counts as two, ignored characters not at all, the end and what
// follows it as the fold of NUL), each as its fold plus 128, the first in the
// top byte. For any two texts a and b, CollationPrefix(a) < CollationPrefix(b)
// implies CompareNamesIn(a, b) < 0 (and > alike); equal prefixes say nothing.
// Four, so that an entry's table of them takes 4 bytes a city; names that
// tie on them ("Sain", "Sant", "New ") cost a record read each.
std::uint32_t CollationPrefix(CodePage codePage, const char* text);

// A key compared with many stored names (a binary search): what the
// comparison needs of the key is worked out once. Compare gives exactly
// CompareNamesIn(codePage, key, stored).
class PreparedKey {
 public:
  // key is cut to 63 bytes, as every search key is.
  PreparedKey(CodePage codePage, const char* key);
  // With the code page of the loaded data set, as CompareNames.
  explicit PreparedKey(const char* key);
  int Compare(const char* stored) const;
  // CollationPrefix of the key (as cut).
  std::uint32_t Prefix() const { return prefix_; }

 private:
  const unsigned char* fold_;
  const unsigned char* class_;
  unsigned char text_[64];     // the key and its NUL
  unsigned char resume_[64];   // where the comparison goes on from i: ignored bytes and a terminated rest passed over
  signed char folded_[64];     // the folded byte at i
  bool expands_[64];           // the byte at i compares as two letters
  std::uint32_t prefix_;
};

}  // namespace xel
