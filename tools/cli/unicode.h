// UTF-8 (the terminal's text) to and from UTF-16 (the atlas's W entry points).
#pragma once

#include <string>

#include <xelatlas.h>

namespace xelcli {

using WideString = std::basic_string<XelWideChar>;

// Decodes UTF-8; a malformed sequence becomes U+FFFD.
inline WideString ToWide(const std::string& utf8) {
  WideString out;
  std::size_t i = 0;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  while (i < n) {
    unsigned c = s[i];
    unsigned cp;
    std::size_t len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      out.push_back(static_cast<XelWideChar>(0xFFFD));
      ++i;
      continue;
    }
    bool ok = i + len <= n;
    for (std::size_t k = 1; ok && k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || (len == 2 && cp < 0x80) ||
        (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) {
      out.push_back(static_cast<XelWideChar>(0xFFFD));
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<XelWideChar>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<XelWideChar>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<XelWideChar>(cp));
    }
    i += len;
  }
  return out;
}

// Encodes NUL-terminated UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
inline std::string FromWide(const XelWideChar* wide) {
  std::string out;
  for (std::size_t i = 0; wide[i] != 0; ++i) {
    unsigned cp = static_cast<unsigned>(wide[i]) & 0xFFFF;
    if (cp >= 0xD800 && cp <= 0xDBFF && (static_cast<unsigned>(wide[i + 1]) & 0xFC00) == 0xDC00) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + ((static_cast<unsigned>(wide[i + 1]) & 0xFFFF) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace xelcli
