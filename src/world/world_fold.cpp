#include "world/world_fold.h"

#include <algorithm>

#include "text/utf8_strings.h"

namespace xel::world {
namespace {

struct FoldEntry {
  int codePoint;
  int offset;
  int length;
};

#include "world/world_fold_tables.inc"

}  // namespace

int DecodeCharacter(std::string_view text, std::size_t* at) {
  const std::size_t i = *at;
  const unsigned char b = static_cast<unsigned char>(text[i]);
  int need = 0;
  int c = 0;
  if (b < 0x80) {
    *at = i + 1;
    return b;
  } else if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    c = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    c = b & 0x07;
  } else {
    *at = i + 1;
    return -1;
  }
  if (i + need >= text.size()) {
    *at = i + 1;
    return -1;
  }
  for (int k = 1; k <= need; ++k) {
    const unsigned char t = static_cast<unsigned char>(text[i + k]);
    if ((t & 0xC0) != 0x80) {
      *at = i + 1;
      return -1;
    }
    c = (c << 6) | (t & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are malformed.
  static constexpr int kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[need] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    *at = i + 1;
    return -1;
  }
  *at = i + need + 1;
  return c;
}

bool FoldName(std::string_view utf8, std::string* out) {
  out->clear();
  std::size_t at = 0;
  while (at < utf8.size()) {
    const unsigned char b = static_cast<unsigned char>(utf8[at]);
    if (b < 0x80) {
      // ASCII: letters in small form and digits; everything else vanishes.
      ++at;
      if (b >= 'A' && b <= 'Z') out->push_back(static_cast<char>(b - 'A' + 'a'));
      else if ((b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) out->push_back(static_cast<char>(b));
      continue;
    }
    const int c = DecodeCharacter(utf8, &at);
    if (c < 0) {
      out->clear();
      return false;
    }
    const FoldEntry* end = kFoldEntries + kFoldEntryCount;
    const FoldEntry* e =
        std::lower_bound(kFoldEntries, end, c, [](const FoldEntry& f, int v) { return f.codePoint < v; });
    if (e != end && e->codePoint == c) {
      out->append(reinterpret_cast<const char*>(kFoldPool) + e->offset, static_cast<std::size_t>(e->length));
    } else {
      answers::AppendUtf8(static_cast<char32_t>(c), out);
    }
  }
  if (out->size() > kMaxKeyBytes) {
    // Cut at a character boundary.
    std::size_t n = kMaxKeyBytes;
    while (n > 0 && (static_cast<unsigned char>((*out)[n]) & 0xC0) == 0x80) --n;
    out->resize(n);
  }
  return true;
}

}  // namespace xel::world
