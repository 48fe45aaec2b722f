// The fixed conversions between the library's 8-bit text and UTF-16. One
// byte always becomes one code unit and the reverse; the tables do not
// depend on the system's code pages or the loaded data set.
#pragma once

#include <cstddef>

#include "xelatlas.h"

namespace xel {

// Writes one UTF-16 unit per byte of source and a terminating 0; the
// destination must hold strlen(source) + 1 units.
void WidenText(XelWideChar* destination, const char* source);

// Writes one byte per code unit of source and a terminating NUL; the
// destination must hold the source length + 1 bytes.
void NarrowText(char* destination, const XelWideChar* source);

// NarrowText into a buffer of size bytes: a longer source is cut after
// size - 1 units. Returns the number of bytes written before the NUL.
std::size_t NarrowTextBounded(char* destination, std::size_t size, const XelWideChar* source);

// One code unit narrowed, and one byte widened.
unsigned char NarrowUnit(XelWideChar unit);
XelWideChar WidenByte(unsigned char byte);

}  // namespace xel
