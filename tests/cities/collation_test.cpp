// Collation of place names under both code pages.
#include "cities/collation.h"

#include <gtest/gtest.h>

#include <string>

#include "state/zezuv_state.h"

namespace {

using xel::CodePage;
using xel::CompareNamesIn;

int Sign(int v) { return (v > 0) - (v < 0); }

struct Case {
  CodePage page;
  const char* key;
  const char* stored;
  int sign;  // -1, 0, +1
};

std::string Describe(const Case& c) {
  return std::string(c.page == CodePage::Oem ? "oem " : "ansi ") + "'" + c.key + "' vs '" + c.stored + "'";
}

TEST(Collation, OrdersNamesAsTheTablesSay) {
  const Case cases[] = {
      // Case, accents and ignored punctuation.
      {CodePage::Ansi, "st. louis", "ST LOUIS", 0},
      {CodePage::Oem, "st. louis", "ST LOUIS", 0},
      {CodePage::Ansi, "Saint-\xC9tienne", "SAINT ETIENNE", 0},
      {CodePage::Ansi, "O'Neill", "ONEILL", 0},
      {CodePage::Ansi, "Abbeville", "Aberdeen", -1},
      {CodePage::Ansi, "Zug", "Aarau", 1},
      // Ligatures expand in a current set.
      {CodePage::Ansi, "\xC6" "beltoft", "AEBELTOFT", 0},
      {CodePage::Ansi, "AEBELTOFT", "\xC6" "beltoft", 0},
      {CodePage::Ansi, "\xC6" "beltoft", "A\xE9" "beltoft", 0},
      {CodePage::Ansi, "\x8C" "uvre", "OEUVRE", 0},
      {CodePage::Ansi, "oeuvre", "\x9C" "uvre", 0},
      {CodePage::Ansi, "\xC6", "A", 1},      // look-ahead meets the end: 'E' - ' '
      {CodePage::Ansi, "A", "\xC6", -1},
      {CodePage::Ansi, "\xC6", "AF", -1},    // 'E' - 'F'
      {CodePage::Ansi, "AF", "\xC6", 1},
      {CodePage::Ansi, "\xC6", "AD", 1},
      {CodePage::Ansi, "\xC6", "\xE6", 0},   // both expand: nothing extra
      {CodePage::Ansi, "\xC6" "X", "AX", -1},  // AEX before AX
      // Legacy set: OEM AE is ordinary and folds to A; digits are ignored.
      {CodePage::Oem, "\x92", "A", 0},
      {CodePage::Oem, "\x92" "beltoft", "ABELTOFT", 0},
      {CodePage::Oem, "Route 66", "ROUTE", 0},
      {CodePage::Ansi, "Route 66", "ROUTE", 1},
      {CodePage::Ansi, "Route 66", "Route 7", -1},
      {CodePage::Oem, "\x81" "ber", "UBER", 0},   // OEM u-umlaut
      {CodePage::Oem, "\xFC" "ber", "UBER", 0},   // host-typed ANSI u-umlaut
      // Terminators.
      {CodePage::Ansi, "Paris (Texas)", "Paris", 0},
      {CodePage::Oem, "Paris (Texas)", "Paris", 0},
      {CodePage::Ansi, "Paris>xyz", "PARIS", 0},
      {CodePage::Oem, "Paris, XYZ", "Paris", 0},
      {CodePage::Ansi, "Paris, XYZ", "PARISXYZ", 0},
      {CodePage::Ansi, "Paris, XYZ", "Paris", 1},
      // Signed folds: 0xDF, 0xD7, 0xDE, 0xFE sort before the end of a name.
      {CodePage::Ansi, "STRA\xDF", "STRA", -1},
      {CodePage::Ansi, "STRA", "STRA\xDF", 1},
      {CodePage::Oem, "STRA\xDF", "STRA", -1},
      {CodePage::Ansi, "A\xD7", "A\xDE", -1},
      {CodePage::Oem, "A\xB5", "A", -1},     // legacy only: 0xB5 is ordinary and folds to itself
      {CodePage::Ansi, "A\xB5", "AU", 0},    // current: folds to U
      // End of name before digits before letters.
      {CodePage::Ansi, "A", "A1", -1},
      {CodePage::Ansi, "A9", "AA", -1},
      // Empty and ignored-only names.
      {CodePage::Ansi, "", "", 0},
      {CodePage::Oem, "", "", 0},
      {CodePage::Ansi, " .-'", "", 0},
      {CodePage::Oem, "", "  ..", 0},
      {CodePage::Ansi, "(x)", "", 0},
      {CodePage::Ansi, "", "A", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareNamesIn(c.page, c.key, c.stored)), c.sign) << Describe(c);
  }
}

TEST(Collation, IsAntisymmetricOverEveryBytePair) {
  for (CodePage page : {CodePage::Ansi, CodePage::Oem}) {
    for (int x = 1; x < 256; ++x) {
      for (int y = 1; y < 256; ++y) {
        const char a[3] = {'M', static_cast<char>(x), 0};
        const char b[3] = {'M', static_cast<char>(y), 0};
        ASSERT_EQ(Sign(CompareNamesIn(page, a, b)), -Sign(CompareNamesIn(page, b, a)))
            << "bytes " << x << " " << y;
      }
    }
  }
}

TEST(Collation, FoldTablesShareTheirCommonRanges) {
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x80 && c < 0xC0) continue;
    EXPECT_EQ(xel::ansiFoldTable[c], xel::oemFoldTable[c]) << c;
  }
  EXPECT_EQ(xel::ansiFoldTable[0], 0x20);
  EXPECT_EQ(xel::ansiFoldTable['a'], 'A');
  EXPECT_EQ(xel::ansiFoldTable[0xB7], '*');
  EXPECT_EQ(xel::ansiFoldTable[0x80], 0x9E);
  EXPECT_EQ(xel::oemFoldTable[0xA5], 'N');
  EXPECT_EQ(xel::oemFoldTable[0xB5], 0xB5);
}

TEST(Collation, CompareNamesFollowsTheLoadedSet) {
  xel::ZezuvState& s = xel::State();
  const unsigned char* saved = s.foldTable;
  s.foldTable = nullptr;
  EXPECT_GT(xel::CompareNames("Route 66", "ROUTE"), 0);
  s.foldTable = xel::ansiFoldTable;
  EXPECT_GT(xel::CompareNames("Route 66", "ROUTE"), 0);
  EXPECT_EQ(xel::CompareNames("\xC6" "beltoft", "AEBELTOFT"), 0);
  s.foldTable = xel::oemFoldTable;
  EXPECT_EQ(xel::CompareNames("Route 66", "ROUTE"), 0);
  EXPECT_EQ(xel::CompareNames("Paris, XYZ", "PARIS"), 0);
  s.foldTable = saved;
}

TEST(Collation, NullTextComparesAsEmpty) {
  EXPECT_EQ(CompareNamesIn(CodePage::Ansi, nullptr, ""), 0);
  EXPECT_LT(CompareNamesIn(CodePage::Ansi, nullptr, "A"), 0);
  EXPECT_GT(CompareNamesIn(CodePage::Oem, "A", nullptr), 0);
}

// A key prepared once compares exactly as the plain comparison, for texts
// made of the bytes the tables treat apart: letters, accented and
// expanding letters, ignored bytes, terminators, digits, bytes that fold to
// a blank, any high byte; keys longer than 63 bytes are cut.
// A binary search over a sorted list needs a total order: around an
// expanding letter the E must meet the same next character whatever blanks,
// punctuation or terminators stand before it.
TEST(Collation, IsTransitiveAroundExpandingLetters) {
  // In order: "Loeuilly", "Lognes", "LoPeatge...".
  const char* const lognes[] = {"L\x9C" "uilly", "Lognes", "Lo Peatge de Pisancon"};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(Sign(CompareNamesIn(CodePage::Ansi, lognes[i], lognes[j])), Sign(i - j)) << lognes[i] << " " << lognes[j];
      EXPECT_EQ(Sign(xel::PreparedKey(CodePage::Ansi, lognes[i]).Compare(lognes[j])), Sign(i - j))
          << lognes[i] << " " << lognes[j];
    }
  }

  // Every triple of short texts over letters that meet an expansion.
  const std::string alphabet = std::string("oOeEgp '-(,") + "\x9C\x8C\xE6\xC6" "aA";
  unsigned seed = 11;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto text = [&] {
    std::string t = "L";
    const std::size_t n = next() % 5;
    for (std::size_t i = 0; i < n; ++i) t += alphabet[next() % alphabet.size()];
    return t;
  };
  for (int round = 0; round < 200000; ++round) {
    const std::string a = text(), b = text(), c = text();
    const int ab = Sign(CompareNamesIn(CodePage::Ansi, a.c_str(), b.c_str()));
    const int bc = Sign(CompareNamesIn(CodePage::Ansi, b.c_str(), c.c_str()));
    if (ab <= 0 && bc <= 0) {
      ASSERT_LE(CompareNamesIn(CodePage::Ansi, a.c_str(), c.c_str()), 0)
          << "'" << a << "' <= '" << b << "' <= '" << c << "'";
    }
    ASSERT_EQ(Sign(xel::PreparedKey(CodePage::Ansi, a.c_str()).Compare(b.c_str())), ab)
        << "'" << a << "' vs '" << b << "'";
  }
}

TEST(Collation, PreparedKeyComparesAsThePlainComparison) {
  const std::string alphabet = std::string("aAeEzZ01 -',(>.") + "\xC6\xE6\x8C\x9C\xC9\xE9\x92\x80\x83\xA0\xDF\xFF\x01\x9B";
  unsigned seed = 5;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto text = [&](std::size_t most) {
    std::string t;
    const std::size_t n = next() % (most + 1);
    for (std::size_t i = 0; i < n; ++i) {
      t += next() % 4 == 0 ? static_cast<char>(next() % 255 + 1) : alphabet[next() % alphabet.size()];
    }
    return t;
  };
  for (xel::CodePage page : {xel::CodePage::Ansi, xel::CodePage::Oem}) {
    for (int round = 0; round < 20000; ++round) {
      const std::string key = text(round % 50 == 0 ? 80 : 8);
      // Stored names: another text, the key itself, the key with a change.
      std::string stored = text(8);
      if (round % 3 == 1) stored = key;
      if (round % 3 == 2 && !key.empty()) stored = key.substr(0, next() % key.size()) + text(2);
      const std::string cut = key.substr(0, 63);
      const xel::PreparedKey prepared(page, key.c_str());
      ASSERT_EQ(prepared.Compare(stored.c_str()), xel::CompareNamesIn(page, cut.c_str(), stored.c_str()))
          << "key \"" << key << "\" stored \"" << stored << "\"";
    }
  }
  EXPECT_EQ(xel::PreparedKey(xel::CodePage::Ansi, nullptr).Compare(""), 0);
  EXPECT_EQ(xel::PreparedKey(xel::CodePage::Ansi, "A").Compare(nullptr), xel::CompareNamesIn(xel::CodePage::Ansi, "A", ""));
}

}  // namespace
