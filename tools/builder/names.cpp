#include "names.h"

#include <algorithm>
#include <cstdint>

#include "text/text_conversion.h"

namespace xelb {

bool DecodeUtf8(const std::string& text, std::vector<char16_t>* units) {
  units->clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    std::uint32_t cp = 0;
    int more = 0;
    if (b < 0x80) cp = b;
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; more = 1; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; more = 2; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; more = 3; }
    else return false;
    if (more > 0 && i + more >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    i += more + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      units->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      units->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      units->push_back(static_cast<char16_t>(cp));
    }
  }
  return true;
}

namespace {

// The library's UTF-16-to-8-bit conversion, one byte per code unit.
std::string NarrowUnits(const std::vector<char16_t>& units) {
  std::vector<XelWideChar> wide(units.begin(), units.end());
  wide.push_back(0);
  std::string out(units.size(), '\0');
  xel::NarrowText(out.data(), wide.data());
  return out;
}

bool IsBlank(char16_t u) { return u == 0x20 || u == 0xA0 || u == 0x3000; }

}  // namespace

NameResult NarrowName(const std::string& utf8, std::string* out) {
  out->clear();
  std::vector<char16_t> units;
  if (!DecodeUtf8(utf8, &units)) return NameResult::NotUtf8;
  // Combining diacritical marks carry accents that the 8-bit text drops
  // anyway (a precomposed letter narrows to its base letter): leave them
  // out so that the base letter stays.
  units.erase(std::remove_if(units.begin(), units.end(), [](char16_t u) { return u >= 0x0300 && u <= 0x036F; }),
              units.end());
  while (!units.empty() && IsBlank(units.back())) units.pop_back();
  std::size_t lead = 0;
  while (lead < units.size() && IsBlank(units[lead])) ++lead;
  units.erase(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(lead));
  if (units.empty()) return NameResult::Empty;
  const std::string narrow = NarrowUnits(units);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char c = narrow[i];
    if ((c == '?' && units[i] != u'?') || (c == ' ' && !IsBlank(units[i]))) return NameResult::NotRepresentable;
  }
  *out = narrow;
  return NameResult::Ok;
}

}  // namespace xelb
