// The decimal fields of the text tables: read as strtoll reads the whole
// field, digits alone or not, at every length up to the limit and at the
// bounds of the range asked for.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text.h"

namespace {

// strtoll over the whole field, within [low, high].
bool ByStrtoll(const std::string& text, long long low, long long high, long long* value) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size() || v < low || v > high) return false;
  *value = v;
  return true;
}

TEST(DecimalField, ReadsAsStrtollReadsTheWholeField) {
  std::vector<std::string> texts = {"0", "7", "007", "-7", "+7", " 7", "7 ", "7x", "x7", "", "-", "+", "1e3",
                                    "9223372036854775807", "9223372036854775808", "-9223372036854775808",
                                    "99999999999999999999", "999999999999999999", "000000000000000000001"};
  std::string digits;
  for (int n = 1; n <= 21; ++n) {
    digits += static_cast<char>('0' + n % 10);
    texts.push_back(digits);
    texts.push_back("-" + digits);
  }
  const long long bounds[][2] = {{0, 100}, {1, 1LL << 30}, {-86400, 86400}, {-(1LL << 62), 1LL << 62}, {7, 7}};
  for (const std::string& text : texts) {
    for (const auto& b : bounds) {
      long long expected = -1, got = -1;
      const bool ok = ByStrtoll(text, b[0], b[1], &expected);
      EXPECT_EQ(xel::ParseDecimal(text, b[0], b[1], &got), ok) << "\"" << text << "\" in " << b[0] << ".." << b[1];
      if (ok) EXPECT_EQ(got, expected) << text;
    }
  }
}

}  // namespace
