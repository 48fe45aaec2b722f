// UTF-8 to and from the library's own texts: the 8-bit text of the A entry
// points and the UTF-16 of the W entry points. Every conversion goes through
// the W entry points' fixed tables (WidenByte, NarrowUnit), so a UTF-8 host
// gets exactly the answers a UTF-16 host gets. Input is validated (shortest
// forms only, no surrogates, nothing above U+10FFFF); output is never cut
// inside a character and is always terminated.
#pragma once

#include <cstddef>

#include "xelatlas.h"

namespace xel {

enum class Utf8Result {
  kOk = 0,
  kBadText,  // the source is not well-formed UTF-8
  kTooLong,  // the answer does not fit the destination
};

// What a conversion to UTF-8 does when the destination is too small.
enum class Utf8Overflow {
  kEmpty,  // leave the empty string and report kTooLong
  kCut,    // keep the whole characters that fit, report kTooLong
};

// Decodes the character at text[*at] into *codePoint and advances *at past
// it. Returns false, with *at unchanged, at a malformed sequence or at the
// terminating NUL.
bool DecodeUtf8(const char* text, std::size_t* at, char32_t* codePoint);

// True when the NUL-terminated text is well-formed UTF-8 (nullptr counts as
// the empty text).
bool IsValidUtf8(const char* text);

// True when the UTF-8 bytes hold a control character: C0 (tab included),
// DEL, or C1 (U+0080-U+009F, written C2 80-C2 9F). A place text or a side
// table field with one is damaged input, not a name.
bool HasControlCharacter(const char* text, std::size_t length);

// UTF-8 to 8-bit text: each character becomes one byte through NarrowUnit, a
// character beyond U+FFFF two (one per UTF-16 code unit, as the W entry
// points narrow its surrogate pair). size counts the NUL. On kBadText or
// kTooLong the destination holds the empty string. nullptr gives "".
Utf8Result Utf8ToNarrow(char* destination, std::size_t size, const char* source);

// UTF-8 to UTF-16 (surrogate pairs beyond U+FFFF); units counts the final 0.
// On kBadText or kTooLong the destination holds the empty string.
Utf8Result Utf8ToWide(XelWideChar* destination, std::size_t units, const char* source);

// 8-bit text to UTF-8 through WidenByte (at most 3 bytes a byte). size counts
// the NUL; a nullptr source gives "".
Utf8Result NarrowToUtf8(char* destination, std::size_t size, const char* source,
                        Utf8Overflow overflow = Utf8Overflow::kEmpty);

// UTF-16 to UTF-8; a pair of surrogates becomes its character, a lone
// surrogate U+FFFD.
Utf8Result WideToUtf8(char* destination, std::size_t size, const XelWideChar* source,
                      Utf8Overflow overflow = Utf8Overflow::kEmpty);

// Bytes (without the NUL) that NarrowToUtf8 writes for source.
std::size_t NarrowToUtf8Length(const char* source);

// Number of 8-bit bytes (without the NUL) that Utf8ToNarrow writes for a
// well-formed source, or SIZE_MAX when it is not well-formed.
std::size_t Utf8NarrowLength(const char* source);

}  // namespace xel
