// The folded keys under which typed place parts meet stored names, and the
// checks and conversions on std::string that the place reader makes of
// every part.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/text_conversion.h"
#include "text/utf8_strings.h"
#include "text/utf8_text.h"

namespace {

using xel::answers::FoldKey;
using xel::answers::FoldKey1252;
using xel::answers::IsUtf8;
using xel::answers::Utf8From1252;

struct FoldCase {
  const char* name;
  std::string_view utf8;
  const char* key;
};

const FoldCase kFolds[] = {
    {"plain", "Ulm", "ulm"},
    {"capitals and digits", "NEW York 2", "new york 2"},
    {"accents", "Quirin\xC3\xB3polis, Goi\xC3\xA1s", "quirinopolis goias"},
    {"Latin Extended-A", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "lodz"},
    {"comma-below letters", "Timi\xC8\x99oara \xC8\x9A", "timisoara t"},
    {"letters that fold to two", "Stra\xC3\x9F" "e \xC3\x86r\xC3\xB8 \xC3\x9Eingvellir \xC5\x92uvre \xC4\xB2sselmonde",
     "strasse aero thingvellir oeuvre ijsselmonde"},
    {"apostrophes and periods dropped", "St. John's O\xE2\x80\x99Hara D\xCA\xBC" "Arcy `x\xC2\xB4y",
     "st johns ohara darcy xy"},
    {"combining marks dropped", "Zu\xCC\x88rich", "zurich"},
    {"runs of separators one blank", "  Saint--Denis ,(Paris)\t ", "saint denis paris"},
    {"multiplication and division signs separate", "a\xC3\x97" "b\xC3\xB7" "c", "a b c"},
    {"general punctuation separates", "a\xE2\x80\x94" "b\xE2\x80\xA6", "a b"},
    {"Latin-1 symbols separate", "\xC2\xA9" "a\xC2\xA0" "b\xC2\xBF", "a b"},
    {"other scripts kept", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80",
     "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80"},
    {"stray bytes separate", "a\x80" "b\xC3" "c\xE2\x82", "a b c"},
    {"cut inside a character at the end", "ab\xE2\x82", "ab"},
    {"ends at a NUL", std::string_view("Ulm\0Bonn", 8), "ulm"},
    {"nothing but separators", " ,.-' ", ""},
    {"empty", "", ""},
};

TEST(FoldedKeys, FoldEveryKindOfCharacter) {
  for (const FoldCase& c : kFolds) EXPECT_EQ(FoldKey(c.utf8), c.key) << c.name;
}

TEST(FoldedKeys, AsciiTextsOfEveryLengthFoldAsTheirWindows1252Form) {
  // ASCII texts are folded by a table of their own, short ones on the
  // stack: every length up to past that buffer, with letters, a dropped
  // period and separators in each.
  std::string text;
  for (int length = 0; length < 300; ++length) {
    EXPECT_EQ(FoldKey(text), FoldKey1252(text)) << length;
    text += "Ab. -'9,`"[length % 9];
  }
}

TEST(FoldedKeys, ReadOnlyTheViewTheyAreGiven) {
  // A view into a longer text: the bytes after it are no part of the key,
  // even in the middle of a character.
  const std::string text = "Goi\xC3\xA1s, BRA";
  EXPECT_EQ(FoldKey(std::string_view(text).substr(0, 4)), "goi");
  EXPECT_EQ(FoldKey(std::string_view(text).substr(0, 6)), "goias");
  EXPECT_EQ(FoldKey(std::string_view(text).substr(0, 8)), "goias");
}

TEST(FoldedKeys, AreTheSameOfWindows1252AndOfItsUtf8Form) {
  // Every byte alone, between letters and after a blank: the stored names
  // (Windows-1252) and the typed parts (UTF-8) meet under these keys.
  for (int b = 1; b < 256; ++b) {
    for (const std::string& ansi : {std::string(1, static_cast<char>(b)), "a" + std::string(1, static_cast<char>(b)) + "b",
                                    "x " + std::string(1, static_cast<char>(b))}) {
      char utf8[32];
      ASSERT_EQ(xel::NarrowToUtf8(utf8, sizeof utf8, ansi.c_str()), xel::Utf8Result::kOk);
      EXPECT_EQ(FoldKey1252(ansi), FoldKey(utf8)) << b;
      EXPECT_EQ(Utf8From1252(ansi), utf8) << b;
    }
  }
  EXPECT_EQ(FoldKey1252("Z\xFCrich \xC6r\xF8 \x8Aibenik"), "zurich aero sibenik");
  EXPECT_EQ(Utf8From1252(std::string_view("Z\xFC" "rich\0x", 8)), "Z\xC3\xBCrich");
}

struct Utf8Case {
  const char* name;
  std::string_view text;
  bool valid;
};

const Utf8Case kTexts[] = {
    {"ascii", "Ulm", true},
    {"two, three and four bytes", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80", true},
    {"empty", "", true},
    {"a NUL inside", std::string_view("Ulm\0", 4), false},
    {"overlong", "\xC0\xAF", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"lone continuation", "a\x80", false},
    {"cut at the end", "Z\xC3", false},
    {"NUL inside a character", std::string_view("\xC3\0", 2), false},
    {"Latin-1 byte", "Z\xFCrich", false},
};

TEST(Utf8Checks, AgreeWithTheDecoderAndStopAtTheViewsEnd) {
  for (const Utf8Case& c : kTexts) {
    EXPECT_EQ(IsUtf8(c.text), c.valid) << c.name;
    if (c.text.find('\0') == std::string_view::npos) {
      EXPECT_EQ(xel::IsValidUtf8(std::string(c.text).c_str()), c.valid) << c.name;
    }
  }
  // A view that ends inside a character is not well formed, whatever follows it.
  const std::string text = "Z\xC3\xBCrich";
  EXPECT_FALSE(IsUtf8(std::string_view(text).substr(0, 2)));
  EXPECT_TRUE(IsUtf8(std::string_view(text).substr(0, 3)));
}

}  // namespace
