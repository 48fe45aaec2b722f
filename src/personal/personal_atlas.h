// The personal atlas: the host's own places, in memory and in their file.
#pragma once

namespace xel {

// Loads the personal atlas file of a directory text and appends its
// catalogue entry; sets personalPath even when the file does not exist.
void LoadPersonalZezuv(const char* directory);

// Writes records 0 .. count - 1 to personalPath in the active format.
// Returns count, or -1 when the file cannot be written.
int WritePersonalZezuv(int count);

}  // namespace xel
