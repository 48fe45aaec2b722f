#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/text_conversion.h"
#include "text/utf8_text.h"

namespace {

using xel::Utf8Overflow;
using xel::Utf8Result;
using WideString = std::basic_string<XelWideChar>;

struct Utf8Case {
  const char* name;
  const char* utf8;
  bool valid;
};

// Well-formed and malformed sequences at the edges of the standard's table.
const Utf8Case kCases[] = {
    {"ascii", "Ulm", true},
    {"two bytes", "Z\xC3\xBCrich", true},
    {"three bytes", "\xE2\x82\xAC", true},
    {"four bytes", "\xF0\x9F\x98\x80", true},
    {"highest scalar", "\xF4\x8F\xBF\xBF", true},
    {"empty", "", true},
    {"overlong two", "\xC0\xAF", false},
    {"overlong C1", "\xC1\xBF", false},
    {"overlong three", "\xE0\x80\xAF", false},
    {"overlong four", "\xF0\x80\x80\xAF", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"F5 lead", "\xF5\x80\x80\x80", false},
    {"lone continuation", "a\x80", false},
    {"cut at the end", "Z\xC3", false},
    {"cut inside four", "\xF0\x9F\x98", false},
    {"lead then ascii", "\xE2\x82" "A", false},
    {"Latin-1 byte", "Z\xFCrich", false},
};

TEST(Utf8Text, ValidatesEverySequenceOfTheTable) {
  for (const Utf8Case& c : kCases) {
    EXPECT_EQ(xel::IsValidUtf8(c.utf8), c.valid) << c.name;
    char narrow[64];
    std::memset(narrow, 'x', sizeof narrow);
    Utf8Result r = xel::Utf8ToNarrow(narrow, sizeof narrow, c.utf8);
    EXPECT_EQ(r, c.valid ? Utf8Result::kOk : Utf8Result::kBadText) << c.name;
    if (!c.valid) {
      EXPECT_STREQ(narrow, "") << c.name;
    }
    XelWideChar wide[64];
    EXPECT_EQ(xel::Utf8ToWide(wide, 64, c.utf8), r) << c.name;
  }
}

TEST(Utf8Text, GoesThroughTheWideTablesBothWays) {
  char narrow[32];
  // Zürich, Łódź (folded to its base letters), the euro sign, curly quotes.
  ASSERT_EQ(xel::Utf8ToNarrow(narrow, sizeof narrow, "Z\xC3\xBCrich \xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D"),
            Utf8Result::kOk);
  EXPECT_STREQ(narrow, "Z\xFCrich L\xF3" "dz \x80 \"x\"");
  // A character beyond U+FFFF is two code units in UTF-16: two blanks.
  ASSERT_EQ(xel::Utf8ToNarrow(narrow, sizeof narrow, "a\xF0\x9F\x98\x80" "b"), Utf8Result::kOk);
  EXPECT_STREQ(narrow, "a  b");
  EXPECT_EQ(xel::Utf8NarrowLength("a\xF0\x9F\x98\x80" "b"), 4u);

  char utf8[64];
  // 0x80 is the euro sign, 0x82 a comma, 0x81 a blank, 0xFC ü.
  ASSERT_EQ(xel::NarrowToUtf8(utf8, sizeof utf8, "\x80\x82\x81Z\xFC"), Utf8Result::kOk);
  EXPECT_STREQ(utf8, "\xE2\x82\xAC, Z\xC3\xBC");
  EXPECT_EQ(xel::NarrowToUtf8Length("\x80\x82\x81Z\xFC"), std::strlen(utf8));

  // Every byte widens and comes back as the W entry points give it.
  for (int b = 1; b < 256; ++b) {
    const char one[2] = {static_cast<char>(b), 0};
    ASSERT_EQ(xel::NarrowToUtf8(utf8, sizeof utf8, one), Utf8Result::kOk);
    ASSERT_TRUE(xel::IsValidUtf8(utf8)) << b;
    XelWideChar wide[4];
    ASSERT_EQ(xel::Utf8ToWide(wide, 4, utf8), Utf8Result::kOk);
    EXPECT_EQ(wide[0], xel::WidenByte(static_cast<unsigned char>(b))) << b;
    EXPECT_EQ(wide[1], 0);
  }
}

TEST(Utf8Text, NeverCutsInsideACharacter) {
  // "Zürich" is 7 bytes of UTF-8: 7 fit in 8, not in 7.
  char out[16];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(xel::NarrowToUtf8(out, 8, "Z\xFCrich"), Utf8Result::kOk);
  EXPECT_STREQ(out, "Z\xC3\xBCrich");
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(xel::NarrowToUtf8(out, 7, "Z\xFCrich"), Utf8Result::kTooLong);
  EXPECT_STREQ(out, "");
  // Cutting keeps whole characters only: "Z" and not half of the ü.
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(xel::NarrowToUtf8(out, 3, "Z\xFCrich", Utf8Overflow::kCut), Utf8Result::kTooLong);
  EXPECT_STREQ(out, "Z");
  EXPECT_EQ(out[2], 'x');  // nothing written past the NUL
  std::memset(out, 'x', sizeof out);
  const XelWideChar smile[] = {'a', 0xD83D, 0xDE00, 0};
  EXPECT_EQ(xel::WideToUtf8(out, 5, smile, Utf8Overflow::kCut), Utf8Result::kTooLong);
  EXPECT_STREQ(out, "a");
  EXPECT_EQ(xel::WideToUtf8(out, 6, smile), Utf8Result::kOk);
  EXPECT_STREQ(out, "a\xF0\x9F\x98\x80");
  // A size of 0 writes nothing at all.
  out[0] = 'x';
  EXPECT_EQ(xel::NarrowToUtf8(out, 0, "a"), Utf8Result::kTooLong);
  EXPECT_EQ(out[0], 'x');

  // Input: the 8-bit destination holds size - 1 bytes; too long leaves it empty.
  char narrow[4];
  EXPECT_EQ(xel::Utf8ToNarrow(narrow, sizeof narrow, "\xC3\xBC\xC3\xBC\xC3\xBC"), Utf8Result::kOk);
  EXPECT_STREQ(narrow, "\xFC\xFC\xFC");
  EXPECT_EQ(xel::Utf8ToNarrow(narrow, sizeof narrow, "abcd"), Utf8Result::kTooLong);
  EXPECT_STREQ(narrow, "");
  // A malformed tail past the point where the text stopped fitting is still bad text.
  EXPECT_EQ(xel::Utf8ToNarrow(narrow, sizeof narrow, "abcd\xFF"), Utf8Result::kBadText);
}

TEST(Utf8Text, LoneSurrogatesBecomeTheReplacementCharacter) {
  char out[32];
  const XelWideChar lone[] = {0xDC00, 'a', 0xD800, 0};
  ASSERT_EQ(xel::WideToUtf8(out, sizeof out, lone), Utf8Result::kOk);
  EXPECT_STREQ(out, "\xEF\xBF\xBD" "a\xEF\xBF\xBD");
  ASSERT_EQ(xel::WideToUtf8(out, sizeof out, nullptr), Utf8Result::kOk);
  EXPECT_STREQ(out, "");
}

}  // namespace
