// The builder's choice of other names: which of GeoNames' alternate names a
// place becomes findable under, why the others are left out, and the
// St./Saint, Ft./Fort and Mt./Mount spellings of a first word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "other_names.h"

namespace {

using xelb::OtherNameRule;

int Left(const xelb::OtherNameStats& s, OtherNameRule rule) { return s.left[static_cast<int>(rule)]; }

// Aachen's own list (shortened), as cities500.txt carries it.
TEST(BuilderOtherNames, KeepsTypedNamesAndLeavesOutEachKindOfJunk) {
  const std::vector<std::string> alternates = {
      "AAH",                       // airport code
      "Aachen",                    // the main name again
      "Aix-la-Chapelle",           // French
      "Akwizgran",                 // Polish
      "Cáchy",                     // Czech (Windows-1252 holds the á)
      "Cachy",                     // the same under the collation
      "Kreisfreie Stadt Aachen",   // the municipality
      "Lungsod ng Aachen",         // "city of Aachen"
      "Aachen City",               // the same, behind
      "achn",                      // romanisation of another script
      "ahen",                      // likewise
      "Аахен",                     // Cyrillic
      "アーヘン",                   // Japanese
      "Ox",                        // two letters
      "http://de.wikipedia.org/wiki/Aachen",
      "Oche (Aachen)",             // brackets
      "Aquisgrán",                 // Spanish
      "",                          // an empty item of the list
  };
  xelb::OtherNameStats stats;
  const std::vector<std::string> names = xelb::PlaceNames("Aachen", "Aachen", alternates, &stats);
  const std::vector<std::string> expected = {"Aachen", "Aix-la-Chapelle", "Akwizgran", "C\xE1" "chy", "Aquisgr\xE1n"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(stats.candidates, 18);  // the ASCII name and the 17 non-empty alternates
  EXPECT_EQ(stats.kept, 4);
  EXPECT_EQ(Left(stats, OtherNameRule::Code), 1);
  EXPECT_EQ(Left(stats, OtherNameRule::SameAsAnother), 3);  // ASCII name, "Aachen", "Cachy"
  EXPECT_EQ(Left(stats, OtherNameRule::Phrase), 3);
  EXPECT_EQ(Left(stats, OtherNameRule::Romanisation), 2);
  EXPECT_EQ(Left(stats, OtherNameRule::NotRepresentable), 2);
  EXPECT_EQ(Left(stats, OtherNameRule::TooShort), 1);
  EXPECT_EQ(Left(stats, OtherNameRule::Punctuation), 2);
}

TEST(BuilderOtherNames, AdministrativeWordsAloneDoNotMakeAPhrase) {
  // "Kota Bharu" is a town's own name, not "Kota" added to another name of
  // the place; "Mexico City" keeps "City" for the same reason.
  xelb::OtherNameStats stats;
  EXPECT_EQ(xelb::PlaceNames("Kota Bharu", "", {"Kota Bahru"}, &stats),
            (std::vector<std::string>{"Kota Bharu", "Kota Bahru"}));
  EXPECT_EQ(xelb::PlaceNames("Ciudad de Mexico", "", {"Mexico City"}, &stats),
            (std::vector<std::string>{"Ciudad de Mexico", "Mexico City"}));
  // Once "Mexico" is a name of the place, "Mexico City" is that name with
  // an administrative word behind it.
  EXPECT_EQ(xelb::PlaceNames("Ciudad de Mexico", "", {"Mexico City", "Mexico"}, &stats),
            (std::vector<std::string>{"Ciudad de Mexico", "Mexico"}));
  EXPECT_EQ(stats.left[static_cast<int>(OtherNameRule::Phrase)], 1);
}

TEST(BuilderOtherNames, FirstWordSpellings) {
  const struct {
    const char* name;
    std::vector<std::string> spellings;
  } cases[] = {
      {"St. Louis", {"Saint Louis", "Sankt Louis"}},
      {"St Louis", {"Saint Louis", "Sankt Louis"}},
      {"Saint-Denis", {"St-Denis", "Sankt-Denis"}},
      {"Sankt Moritz", {"St. Moritz", "Saint Moritz"}},
      {"St.Gallen", {"Saint Gallen", "Sankt Gallen"}},
      {"Sainte-Foy", {"Ste-Foy"}},
      {"Ste. Genevieve", {"Sainte Genevieve"}},
      {"Fort Worth", {"Ft. Worth"}},
      {"Ft. Lauderdale", {"Fort Lauderdale"}},
      {"Mount Pleasant", {"Mt. Pleasant"}},
      {"Mt. Vernon", {"Mount Vernon"}},
      {"Stanford", {}},       // a first word that only begins with "St"
      {"Fortaleza", {}},
      {"Saint", {}},          // no second word
      {"Santa Fe", {}},       // other saints are not respelled
      {"Mountain View", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(xelb::FirstWordSpellings(c.name), c.spellings) << c.name;
}

TEST(BuilderOtherNames, SpellingsJoinThePlaceOnceEach) {
  // GeoNames carries "St. Petersburg" and "Sankt Peterburg" but not
  // "Saint Peterburg": the spellings come from every name, and a spelling
  // equal under the collation to a name already there is not added again.
  xelb::OtherNameStats stats;
  const std::vector<std::string> names =
      xelb::PlaceNames("Saint Petersburg", "Saint Petersburg", {"St. Petersburg", "St Petersburg", "Sankt Peterburg"},
                       &stats);
  const std::vector<std::string> expected = {"Saint Petersburg", "St. Petersburg", "Sankt Peterburg",
                                             "Sankt Petersburg", "St. Peterburg", "Saint Peterburg"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(stats.spellings, 3);
}

TEST(BuilderOtherNames, TransliterationsOfCyrillicAndGreekNames) {
  const struct {
    const char* latin;   // Windows-1252
    const char* source;  // UTF-8
    bool spelled;
  } cases[] = {
      {"Sent-Iler-de-Vil'fransh", "Сент-Илер-де-Вильфранш", true},
      {"Sen-Iler-de-Vil'fransh", "Сен-Ілер-де-Вільфранш", true},  // Ukrainian
      {"Pljokadjok", "Плёкадёк", true},
      {"Plekadek", "Плекадек", true},
      {"Springfijld", "Спрингфийлд", true},
      {"Ehl Tarter", "Эл Тартер", true},
      {"Cvizel'", "Цвизель", true},
      {"Zhuazeiro do Norte", "Жуазейру-ду-Норти", false},          // other vowels
      {"Plegadeg", "Плекадек", false},                            // Breton: g for к
      {"Pleucadeuc", "Плекадек", false},
      {"Saloniki", "Σαλονίκη", true},
      {"Thessaloniki", "Θεσσαλονίκη", true},
      {"Thesaloniki", "Θεσσαλονίκη", false},                      // σσ is two letters
      {"Thessaloniki", "Θεσσαλονίκη" "x", false},                 // mixed scripts
      {"Plekadek", "Plekadek", false},                            // not Cyrillic
      {"Plek4dek", "Плекадек", false},
      {"Pl\xE9kad\xEBk", "Плекадек", true},                       // accents do not count
  };
  for (const auto& c : cases) EXPECT_EQ(xelb::TransliterationOf(c.latin, c.source), c.spelled) << c.latin;
}

TEST(BuilderOtherNames, TransliterationsLeftOutOfSmallPlacesAbroad) {
  const std::vector<std::string> alternates = {"Plegadeg", "Plekadek", "Pljokadjok", "Плекадек", "Плёкадёк"};
  const std::vector<std::string> kept = {"Pleucadeuc", "Plegadeg"};
  const std::vector<std::string> all = {"Pleucadeuc", "Plegadeg", "Plekadek", "Pljokadjok"};
  const struct {
    xelb::PlaceScope scope;
    std::vector<std::string> names;
  } cases[] = {
      {{"FR", 1500}, kept},
      {{"FR", 99999}, kept},
      {{"FR", 100000}, all},  // a city's other names are kept whatever their source
      {{"RU", 1500}, all},    // Latin spellings of a Russian place's names are its names
      {{"LV", 1500}, all},
      {{"", 0}, all},
  };
  for (const auto& c : cases) {
    xelb::OtherNameStats stats;
    EXPECT_EQ(xelb::PlaceNames("Pleucadeuc", "Pleucadeuc", alternates, &stats, c.scope), c.names)
        << c.scope.country << " " << c.scope.population;
    EXPECT_EQ(stats.left[static_cast<int>(OtherNameRule::Transliteration)],
              static_cast<long>(all.size() - c.names.size()));
  }
  // A short form of the main name stays even when it spells the Russian name.
  xelb::OtherNameStats stats;
  EXPECT_EQ(xelb::PlaceNames("Dvur Kralove nad Labem", "Dvur Kralove nad Labem", {"Dvur Kralove", "Двур-Кралове"},
                             &stats, {"CZ", 15000}),
            (std::vector<std::string>{"Dvur Kralove nad Labem", "Dvur Kralove"}));
}

}  // namespace
