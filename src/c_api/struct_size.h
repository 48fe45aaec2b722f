// The size rule of the C interface's structs (xelatlas_c.h): the caller sets
// a struct's leading `size` to the sizeof it was built with; the library
// refuses one below the struct's first version, and writes no byte past
// either that size or its own version of the struct.
#pragma once

#include <cstddef>
#include <cstring>

#include "xelatlas_c.h"

namespace xel::c_api {

// The size of a struct's first version. When a field is appended, its entry here keeps the older size (the
// offset of the first appended field).
template <class T>
inline constexpr std::size_t kFirstVersion = sizeof(T);
// XelLocalTime and XelChange grew by certainty, certaintyReason, historyZone
// and jurisdiction; XelAnswersTables by the counts of the clock-note tables.
template <>
inline constexpr std::size_t kFirstVersion<XelLocalTime> = offsetof(XelLocalTime, certainty);
template <>
inline constexpr std::size_t kFirstVersion<XelChange> = offsetof(XelChange, certainty);
template <>
inline constexpr std::size_t kFirstVersion<XelAnswersTables> = offsetof(XelAnswersTables, certaintyRules);
// XelPlaceReading's first version ended with its message; the reading of
// each part, the guess flag and the county answer came after it.
template <>
inline constexpr std::size_t kFirstVersion<XelPlaceReading> = offsetof(XelPlaceReading, guess);

// The size a caller set in the struct at p (read bytewise: an array element
// at a caller's stride need not be aligned); 0 for a null p.
template <class T>
unsigned int CallerSize(const T* p) {
  if (p == nullptr) return 0;
  unsigned int size = 0;
  std::memcpy(&size, p, sizeof size);
  return size;
}

// Whether the struct at p may be read or filled: not null, and its size
// field at least the first version's.
template <class T>
bool SizeAccepted(const T* p) {
  return CallerSize(p) >= kFirstVersion<T>;
}

// Copies the library's filled struct to destination, whose size field says
// `size` bytes: at most that many and at most sizeof(T). The size field
// written is `size` (the caller's own value, or an array's stride).
template <class T>
void Deliver(T filled, void* destination, unsigned int size) {
  filled.size = size;
  std::memcpy(destination, &filled, size < sizeof(T) ? size : sizeof(T));
}

// The element at `index` of a caller's array laid out with `stride` bytes.
template <class T>
void* Element(T* first, unsigned int stride, int index) {
  return reinterpret_cast<unsigned char*>(first) + static_cast<std::size_t>(stride) * static_cast<std::size_t>(index);
}

}  // namespace xel::c_api
