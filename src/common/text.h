// Bounded text helpers: every copy into a fixed field goes through these.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace xel {

// Copies at most size - 1 bytes of source into dest and always terminates
// it (size 0 writes nothing). Returns the number of bytes copied.
inline std::size_t CopyText(char* dest, std::size_t size, const char* source) {
  if (size == 0) return 0;
  std::size_t n = 0;
  if (source != nullptr) {
    while (n + 1 < size && source[n] != '\0') {
      dest[n] = source[n];
      ++n;
    }
  }
  dest[n] = '\0';
  return n;
}

// Appends source to the NUL-terminated text in dest without passing size
// bytes in all. Returns the new length.
inline std::size_t AppendText(char* dest, std::size_t size, const char* source) {
  std::size_t len = strnlen(dest, size);
  if (len >= size) return len;
  return len + CopyText(dest + len, size - len, source);
}

// Length of text, looking at no more than max bytes.
inline std::size_t BoundedLength(const char* text, std::size_t max) {
  return text == nullptr ? 0 : strnlen(text, max);
}

// Compares two texts ignoring the case of the ASCII letters only; every
// other byte must match exactly. Returns true when equal.
inline bool EqualsAsciiNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

// Removes trailing blanks (0x20) from text in place.
inline void TrimTrailingBlanks(char* text) {
  std::size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

// A decimal integer field of a text table (an optional sign, digits, no
// blanks, at most 20 characters) within [low, high]; false otherwise.
inline bool ParseDecimal(std::string_view text, long long low, long long high, long long* value) {
  if (text.empty() || text.size() > 20) return false;
  // Digits alone (most fields), at most 18 of them: no overflow is possible.
  if (text.size() <= 18) {
    long long v = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0');
    if (i == text.size()) {
      if (v < low || v > high) return false;
      *value = v;
      return true;
    }
  }
  char buffer[24];
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(buffer, &end, 10);
  if (errno != 0 || end != buffer + text.size() || v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace xel
