// Any text, however made, is answered with one of the documented results
// and a terminated message, and never makes the reader leave its buffers:
// texts built from the date grammar's own words in random order, and random
// bytes (run under AddressSanitizer by the sanitizer build).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "xelatlas_c.h"

namespace {

const std::set<int> kResults = {XEL_DATE_OK,          XEL_DATE_NO_SINGLE_DAY,  XEL_DATE_SYNTAX,
                                XEL_DATE_NO_SUCH_DAY, XEL_DATE_NEVER_EXISTED,  XEL_DATE_OTHER_CALENDAR,
                                XEL_DATE_NOT_CONVERTED, XEL_DATE_REGION_NEEDED, XEL_BAD_TEXT,
                                XEL_TEXT_TOO_LONG};

void Check(const std::string& text, int mode, const char* country, const char* region) {
  XelDate date{};
  date.size = sizeof date;
  const int result = xel_parse_date(text.c_str(), mode, country, region, &date);
  ASSERT_TRUE(kResults.count(result) == 1) << result << " for \"" << text << "\"";
  ASSERT_LT(strnlen(date.message, sizeof date.message), sizeof date.message);
  ASSERT_LT(strnlen(date.phrase, sizeof date.phrase), sizeof date.phrase);
  ASSERT_NE(date.message[0], '\0') << text;
  if (result == XEL_DATE_OK) {
    EXPECT_EQ(date.first.converted, 1) << text;
    EXPECT_LE(date.first.dayNumber, date.first.lastDayNumber) << text;
  }
}

TEST(DateTextRobustness, WordsOfTheGrammarInAnyOrder) {
  const char* const kWords[] = {
      "ABT", "CAL", "EST", "BEF", "AFT", "BET", "AND", "FROM", "TO", "INT", "(", ")", "(x)", "@#DJULIAN@",
      "@#DGREGORIAN@", "@#DFRENCH R@", "@#DHEBREW@", "@#DROMAN@", "@#DUNKNOWN@", "@#D", "@", "JULIAN",
      "GREGORIAN", "FRENCH_R", "HEBREW", "BCE", "B.C.", "AN", "II", "XIV", "LXXIX", "JAN", "FEB", "MAR", "SEP",
      "DEC", "VEND", "COMP", "TSH", "ADR", "ADS", "ELL", "0", "1", "2", "12", "29", "30", "31", "99", "1582",
      "1700", "1731/32", "1731/", "/", "1752", "1918", "5784", "9999", "10000", "99999999999", "12:30",
      "23:59:59", "24:00", "1:2", "Z", "1890-03-12", "1890-02-30", "1890-03-12T12:00", "-", "T"};
  const char* const kPlaces[][2] = {{nullptr, nullptr}, {"GB", nullptr}, {"SE", nullptr}, {"DE", nullptr},
                                    {"JP", nullptr},    {"FR", "FR-75"}, {"US", "AK"},    {"ZZ", nullptr}};
  std::mt19937 random(20261219);
  for (int i = 0; i < 40000; ++i) {
    std::string text;
    const int words = 1 + static_cast<int>(random() % 7);
    for (int w = 0; w < words; ++w) {
      if (w > 0) text += ' ';
      text += kWords[random() % (sizeof kWords / sizeof kWords[0])];
    }
    const auto& place = kPlaces[random() % (sizeof kPlaces / sizeof kPlaces[0])];
    Check(text, static_cast<int>(random() % 4), place[0], place[1]);
  }
}

TEST(DateTextRobustness, RandomBytes) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string text(static_cast<std::size_t>(random() % 300), ' ');
    for (char& c : text) c = static_cast<char>(1 + random() % 255);
    Check(text, XEL_CALENDAR_DEFAULT, "GB", nullptr);
  }
}

// A text and codes held in the struct being filled (a caller reusing its
// struct's fields) are read as they were before the struct is written: the
// answer equals the one for copies of them held elsewhere. A caller's
// struct of a later version gets no byte past this version's.
TEST(DateTextRobustness, TextsInsideTheStructBeingFilled) {
  struct Case {
    const char* text;
    const char* country;
    const char* region;
  };
  constexpr Case kCases[] = {
      {"1 JUN 1700", "GB", ""}, {"1700-06-01", "GBR", ""}, {"11 FEB 1731/32", "US", "IL"}, {"ABT 1890", "FR", ""}};
  for (const Case& c : kCases) {
    XelDate apart{};
    apart.size = sizeof apart;
    const int expected = xel_parse_date(c.text, XEL_CALENDAR_DEFAULT, c.country, c.region, &apart);
    // The text in the phrase, the codes in the area, of the struct filled:
    // each alone, and both.
    for (const bool textInside : {true, false}) {
      for (const bool codesInside : {true, false}) {
        XelDate inside{};
        inside.size = sizeof inside;
        std::strcpy(inside.phrase, c.text);
        std::strcpy(inside.area, c.country);
        std::strcpy(inside.area + 8, c.region);
        const int got = xel_parse_date(textInside ? inside.phrase : c.text, XEL_CALENDAR_DEFAULT,
                                       codesInside ? inside.area : c.country,
                                       codesInside ? inside.area + 8 : c.region, &inside);
        EXPECT_EQ(got, expected) << c.text << " " << textInside << codesInside;
        EXPECT_EQ(std::memcmp(&inside, &apart, sizeof apart), 0) << c.text << " " << textInside << codesInside;
      }
    }
    // A caller built with a later, longer version: no byte past this
    // version's struct is written, and its own size field is kept.
    unsigned char bytes[sizeof(XelDate) + 16];
    std::memset(bytes, 0xA5, sizeof bytes);
    const unsigned int longer = sizeof bytes;
    std::memcpy(bytes, &longer, sizeof longer);
    EXPECT_EQ(xel_parse_date(c.text, XEL_CALENDAR_DEFAULT, c.country, c.region, reinterpret_cast<XelDate*>(bytes)),
              expected);
    unsigned int sizeField = 0;
    std::memcpy(&sizeField, bytes, sizeof sizeField);
    EXPECT_EQ(sizeField, longer) << c.text;
    for (std::size_t i = sizeof(XelDate); i < sizeof bytes; ++i) ASSERT_EQ(bytes[i], 0xA5) << c.text << " byte " << i;
    EXPECT_EQ(std::memcmp(bytes + sizeof longer, reinterpret_cast<const unsigned char*>(&apart) + sizeof longer,
                          sizeof(XelDate) - sizeof longer),
              0)
        << c.text;
  }
}

}  // namespace
