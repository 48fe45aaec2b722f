// The sound code of place names used by the soundex search.
#pragma once

namespace xel {

// Writes the four-character sound code of name (folded through the loaded
// data set's fold table, the ANSI table when none is loaded) and a NUL into
// code.
void SoundexCode(const char* name, char code[5]);

}  // namespace xel
