// Text helpers of the answers layer and the side tables over the C interface's UTF-8
// conversion (utf8_text.h): checks and conversions on std::string, and the
// folded keys under which typed place parts are compared with stored names
// (case, accents and punctuation ignored). The builder of the side tables
// folds with the same functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xel::answers {

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// Appends the UTF-8 bytes of one code point (below U+110000) to out.
void AppendUtf8(char32_t c, std::string* out);

// The UTF-8 form of the library's 8-bit text (Windows-1252, as the W entry
// points read it).
std::string Utf8From1252(std::string_view text);

// Copies a UTF-8 text into out (size bytes), cut at a character boundary
// when it does not fit; always terminated when size > 0. Returns false when
// it had to cut.
bool CopyUtf8(char* out, std::size_t size, std::string_view text);

// The text without the blanks at its end (the library pads abbreviations).
std::string TrimmedRight(std::string_view text);

// Folded key of a UTF-8 text: letters lower-case ASCII without accents (ß
// as "ss", æ as "ae"), digits kept, apostrophes and periods dropped, every
// other run of characters one blank, no blank at either end. Characters
// outside the Latin scripts are kept as they stand.
std::string FoldKey(std::string_view utf8);

// The same key of Windows-1252 text.
std::string FoldKey1252(std::string_view text);

// Folded key of a division name without the words that name its kind
// ("Co. Cork", "County Cork" and "Cork" give "cork"; "Orleans Parish" gives
// "orleans"). Empty when nothing else is left.
std::string DivisionKey(std::string_view utf8);

}  // namespace xel::answers
