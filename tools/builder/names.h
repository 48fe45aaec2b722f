// Place and division names from UTF-8 source text to the data set's
// Windows-1252 bytes, the way the library narrows UTF-16 text.
#pragma once

#include <string>
#include <vector>

namespace xelb {

// Decodes UTF-8 into UTF-16 code units; false when the bytes are not UTF-8.
bool DecodeUtf8(const std::string& text, std::vector<char16_t>* units);

enum class NameResult { Ok, NotUtf8, NotRepresentable, Empty };

// The Windows-1252 form of a UTF-8 name with surrounding blanks and
// combining marks removed; NotRepresentable when some character has no 8-bit
// form (the library would turn it into '?' or a blank).
NameResult NarrowName(const std::string& utf8, std::string* out);

}  // namespace xelb
