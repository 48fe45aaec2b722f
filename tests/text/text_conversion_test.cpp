#include <gtest/gtest.h>

#include <string>

#include "text/text_conversion.h"

namespace {

using WideString = std::basic_string<XelWideChar>;

std::string Narrow(const WideString& w) {
  std::string out(w.size() + 1, '\x7f');
  xel::NarrowText(out.data(), w.c_str());
  out.resize(w.size());
  return out;
}

WideString Widen(const std::string& s) {
  WideString out(s.size() + 1, 0x7f);
  xel::WidenText(out.data(), s.c_str());
  out.resize(s.size());
  return out;
}

WideString W(std::initializer_list<unsigned> units) {
  WideString w;
  for (unsigned u : units) w.push_back(static_cast<XelWideChar>(u));
  return w;
}

TEST(TextConversion, NamesRoundTripThroughBothTables) {
  // Zürich survives both ways unchanged.
  WideString zurich = W({0x5A, 0xFC, 0x72, 0x69, 0x63, 0x68});
  EXPECT_EQ(Narrow(zurich), "Z\xFCrich");
  EXPECT_EQ(Widen("Z\xFCrich"), zurich);
  // Łódź folds its Polish letters to their base letters.
  EXPECT_EQ(Narrow(W({0x141, 0xF3, 0x64, 0x17A})), "L\xF3" "dz");
}

struct UnitCase {
  unsigned unit;
  unsigned char byte;
};

class NarrowUnitTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(NarrowUnitTest, GivesTheTableByte) {
  EXPECT_EQ(xel::NarrowUnit(static_cast<XelWideChar>(GetParam().unit)), GetParam().byte)
      << std::hex << GetParam().unit;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NarrowUnitTest,
    ::testing::Values(UnitCase{0x20AC, 0x80},  // euro sign
                      UnitCase{0x2122, 0x20},  // trade mark: outside the tables, a blank
                      UnitCase{0xD83D, 0x20}, UnitCase{0xDE00, 0x20},  // surrogates
                      UnitCase{0x201C, 0x22}, UnitCase{0x201D, 0x22},  // curly quotes
                      UnitCase{0x2018, 0x91}, UnitCase{0x2013, 0x96}, UnitCase{0x2026, 0x85},
                      UnitCase{0x0001, '?'}, UnitCase{0x007F, '?'}, UnitCase{0x0090, '?'},
                      UnitCase{0x00A0, ' '}, UnitCase{0x00E9, 0xE9}, UnitCase{0x0110, 0xD0},
                      UnitCase{0x0152, 0x8C}, UnitCase{0x0160, 0x8A}, UnitCase{0x0178, 0x9F},
                      UnitCase{0x017F, 'f'}, UnitCase{0x0131, 'i'}, UnitCase{0x0100, 'A'},
                      UnitCase{0x0101, 'a'}, UnitCase{0x0192, 0x83}, UnitCase{0x01C4, 'J'},
                      UnitCase{0x02DC, '~'}, UnitCase{0x02FF, '?'}, UnitCase{0x0300, ' '},
                      UnitCase{0x1E00, 'A'}, UnitCase{0x1EA4, 'A'}, UnitCase{0x1EF9, 'y'},
                      UnitCase{0x1E9A, 'a'}, UnitCase{0x1E9B, 'f'}, UnitCase{0x1E9E, '?'},
                      UnitCase{0x1EFF, '?'}, UnitCase{0x20CF, '?'}, UnitCase{0x20D0, ' '},
                      UnitCase{0x4E2D, ' '}));

TEST(TextConversion, WideningFollowsWindows1252ButForSixBytes) {
  EXPECT_EQ(xel::WidenByte(0x80), 0x20AC);
  EXPECT_EQ(xel::WidenByte(0x99), 0x2122);
  EXPECT_EQ(xel::WidenByte(0x82), u',');
  for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(xel::WidenByte(b), u' ') << int(b);
  EXPECT_EQ(xel::WidenByte(0x8A), 0x160);
  EXPECT_EQ(xel::WidenByte(0x9F), 0x178);
  EXPECT_EQ(xel::WidenByte(0x41), u'A');
  EXPECT_EQ(xel::WidenByte(0xFF), 0xFF);
}

TEST(TextConversion, EveryWidenedByteNarrowsBackExceptTheLossyOnes) {
  for (int b = 1; b < 256; ++b) {
    unsigned char back = xel::NarrowUnit(xel::WidenByte(static_cast<unsigned char>(b)));
    bool lossy = (b >= 0x01 && b <= 0x1F) || b == 0x7F || b == 0x81 || b == 0x82 || b == 0x8D || b == 0x8F ||
                 b == 0x90 || b == 0x9D || b == 0x99 || b == 0x88 || b == 0x98 || b == 0x93 || b == 0x94 ||
                 b == 0xA0 || b == 0x8E || b == 0x9E;
    if (!lossy) EXPECT_EQ(back, b) << std::hex << b;
  }
}

TEST(TextConversion, SurrogatePairBecomesTwoBlanksAndEmptyStaysEmpty) {
  EXPECT_EQ(Narrow(W({0xD83D, 0xDE00})), "  ");
  EXPECT_EQ(Narrow(WideString()), "");
  EXPECT_EQ(Widen(""), WideString());
}

TEST(TextConversion, BoundedNarrowingCutsAtTheBuffer) {
  WideString longText(300, u'x');
  char buf[64];
  EXPECT_EQ(xel::NarrowTextBounded(buf, sizeof buf, longText.c_str()), 63u);
  EXPECT_EQ(std::string(buf), std::string(63, 'x'));
  EXPECT_EQ(xel::NarrowTextBounded(buf, sizeof buf, nullptr), 0u);
  EXPECT_EQ(buf[0], '\0');
}

}  // namespace
