#include "support/hex_bytes.h"

#include <stdexcept>

namespace xeltest {
namespace {

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexBytes(const std::string& spelled) {
  std::string out;
  for (std::size_t i = 0; i < spelled.size();) {
    const char c = spelled[i];
    if (c == ' ' || c == '\n' || c == '\t') {
      ++i;
    } else if (c == '\'') {
      const std::size_t end = spelled.find('\'', i + 1);
      if (end == std::string::npos) throw std::invalid_argument("unclosed quote in spelled bytes");
      out += spelled.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      if (i + 1 >= spelled.size() || Digit(c) < 0 || Digit(spelled[i + 1]) < 0) {
        throw std::invalid_argument("not a hex pair in spelled bytes: " + spelled.substr(i, 8));
      }
      out.push_back(static_cast<char>(Digit(c) * 16 + Digit(spelled[i + 1])));
      i += 2;
    }
  }
  return out;
}

}  // namespace xeltest
