// The collation of place names: every city list of a data set and the
// personal atlas are kept in this order.
#pragma once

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

}  // namespace xel
