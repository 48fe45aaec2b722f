// Bytes spelled out in a test: hex pairs, blanks and line breaks between
// them ignored, and 'text' in single quotes taken as its ASCII bytes.
#pragma once

#include <string>

namespace xeltest {

// The bytes of a spelled-out text; throws std::invalid_argument on
// anything else (an odd digit, a stray character, an unclosed quote).
std::string HexBytes(const std::string& spelled);

}  // namespace xeltest
