// The names of regions on the bundled open-data set: countries in other
// languages, withdrawn countries, historic states and divisions, former
// French régions, départements and divisions in their own language each
// resolve to the entries and counties that hold them today, as the set
// names those ("Poland/Lower Silesia"); the regions table reads without a
// damaged row.
//
//   regions_bundled DATA_DIR [gtest options]
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "regions/regions.h"
#include "text/utf8_strings.h"
#include "xelatlas.h"

namespace {

std::string g_data;

// "Country" or "Country/County" of a target, in UTF-8 as the set spells it.
std::string Label(const xel::regions::RegionTarget& t) {
  char country[64] = "", abbreviation[16] = "";
  GetCountryAtIndexA(country, abbreviation, t.entry);
  std::string label = xel::answers::Utf8From1252(country);
  if (t.county >= 0) {
    char county[64] = "";
    SetCountryByIndex(t.entry);
    GetCountyNameFromNumberA(county, t.county);
    label += "/" + xel::answers::Utf8From1252(county);
  }
  return label;
}

std::vector<std::string> Labels(const char* text) {
  std::vector<std::string> out;
  for (const auto& t : xel::regions::Resolve(text)) out.push_back(Label(t));
  return out;
}

class RegionsBundled : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GE(SetPathsA(g_data.c_str(), ""), 0) << g_data; }
};

TEST_F(RegionsBundled, TheTableIsReadWhole) {
  const auto counts = xel::regions::CountRegions();
  EXPECT_GT(counts.rows, 10000);
  EXPECT_EQ(counts.damaged, 0);
}

TEST_F(RegionsBundled, EachTextNamesItsTerritoryFirst) {
  struct Case {
    const char* text;
    const char* first;  // the best target
    const char* kind;
  };
  const Case cases[] = {
      {"ALLEMAGNE", "Germany", "translation"},
      {"Deutschland", "Germany", "translation"},
      {"Österreich", "Austria", "translation"},
      {"Россия", "Russia", "translation"},
      {"РОССИЯ", "Russia", "translation"},
      {"España", "Spain", "translation"},
      {"Polska", "Poland", "translation"},
      {"Italie", "Italy", "translation"},
      {"ANGLETERRE", "United Kingdom/England", "division"},
      {"Écosse", "United Kingdom/Scotland", "division"},
      {"Zaire", "Democratic Republic of the Congo", "former country"},
      {"Rhodesia", "Zimbabwe", "former country"},
      {"Burma", "Myanmar", "former country"},
      {"Dutch East Indies", "Indonesia", "historic state"},
      {"Free City of Danzig", "Poland/Pomerania", "historic state"},
      {"Persia", "Iran", "historic state"},
      {"Siam", "Thailand", "historic state"},
      {"Ceylon", "Sri Lanka", "historic state"},
      {"Formosa", "Taiwan", "historic state"},
      {"Middlesex", "United Kingdom/England", "historic division"},
      {"Lanarkshire", "United Kingdom/Scotland", "historic division"},
      {"Glamorgan", "United Kingdom/Wales", "historic division"},
      {"Cumberland", "United Kingdom/England", "historic division"},
      {"Westmorland", "United Kingdom/England", "historic division"},
      {"Co. Tyrone", "United Kingdom/Northern Ireland", "historic division"},
      {"Nord-Pas-de-Calais", "France/Hauts-de-France", "historic division"},
      {"Rhône-Alpes", "France/Auvergne-Rhône-Alpes", "historic division"},
      {"Centre", "France/Centre-Val de Loire", "historic division"},
      {"Bretagne", "France/Brittany", "division"},
      {"Nouvelle-Aquitaine", "France/New Aquitaine", "division"},
      {"Bayern", "Germany/Bavaria", "division"},
      {"Seine-et-Marne", "France/Île-de-France", "division"},
      {"Charente", "France/New Aquitaine", "division"},
      {"Ontario", "Canada/Ontario", "division"},
      {"Memelland", "Lithuania/Klaipeda County", "historic division"},
  };
  for (const Case& c : cases) {
    const auto targets = xel::regions::Resolve(c.text);
    ASSERT_FALSE(targets.empty()) << c.text;
    EXPECT_EQ(Label(targets[0]), c.first) << c.text;
    EXPECT_EQ(targets[0].kind, c.kind) << c.text;
  }
}

TEST_F(RegionsBundled, FormerTerritoriesNameEverySuccessor) {
  struct Case {
    const char* text;
    std::vector<std::string> among;  // each must be a target
  };
  const Case cases[] = {
      {"USSR", {"Russia", "Ukraine", "Latvia", "Kazakhstan", "Georgia"}},
      {"СССР", {"Russia", "Belarus"}},
      {"Czechoslovakia", {"Czechia", "Slovakia"}},
      {"Yugoslavia", {"Serbia", "Croatia", "Slovenia", "North Macedonia", "Bosnia and Herzegovina"}},
      {"DDR", {"Germany/Saxony", "Germany/Thuringia"}},
      {"German Empire", {"Germany", "Poland", "Russia/Kaliningrad Oblast", "France/Grand Est"}},
      {"Germany", {"Germany", "Poland"}},
      {"East Prussia", {"Poland/Warmia-Masuria", "Russia/Kaliningrad Oblast"}},
      {"Ostpreußen", {"Poland/Warmia-Masuria", "Russia/Kaliningrad Oblast"}},
      {"Silesia", {"Poland/Lower Silesia", "Poland/Silesia", "Czechia/Moravian-Silesian Region"}},
      {"Schlesien", {"Poland/Lower Silesia"}},
      {"West Prussia", {"Poland/Pomerania"}},
      {"Posen", {"Poland/Greater Poland"}},
      {"Pommern", {"Poland/West Pomerania", "Germany/Mecklenburg-Vorpommern"}},
      {"Province of Brandenburg", {"Germany/Brandenburg", "Poland/Lubusz"}},
      {"Austria-Hungary", {"Austria", "Hungary", "Czechia", "Ukraine/Lviv"}},
      {"Austria", {"Austria", "Ukraine/Lviv", "Czechia"}},
      {"Galicia", {"Ukraine/Lviv", "Poland/Lesser Poland", "Spain/Galicia"}},
      {"Galizien", {"Ukraine/Lviv"}},
      {"Bukovina", {"Ukraine/Chernivtsi", "Romania/Suceava"}},
      {"Böhmen", {"Czechia/Prague"}},
      {"Moravia", {"Czechia/South Moravian"}},
      {"Carniola", {"Slovenia"}},
      {"Dalmatia", {"Croatia/Split-Dalmatia"}},
      {"Königreich Ungarn", {"Hungary", "Slovakia", "Romania"}},
      {"Hungary", {"Hungary", "Slovakia"}},
      {"Ottoman Empire", {"Türkiye", "Greece", "Israel", "Iraq"}},
      {"British India", {"India", "Pakistan", "Bangladesh"}},
      {"Russian Empire", {"Russia", "Finland", "Poland"}},
      {"Bessarabia", {"Moldova"}},
      {"Fairfield County", {"Connecticut/Western Connecticut Planning Region", "Connecticut"}},
      {"Upper Canada", {"Canada/Ontario"}},
      {"Dakota Territory", {"North Dakota", "South Dakota"}},
  };
  for (const Case& c : cases) {
    const auto labels = Labels(c.text);
    for (const std::string& want : c.among) {
      EXPECT_NE(std::find(labels.begin(), labels.end(), want), labels.end())
          << c.text << " should name " << want << "; names " << ::testing::PrintToString(labels);
    }
  }
}

TEST_F(RegionsBundled, TextsThatNameNoTerritoryNameNone) {
  for (const char* text : {"Atlantis", "Springfield Township", "xyzzy", "", "  "}) {
    EXPECT_TRUE(xel::regions::Resolve(text).empty()) << text << ": " << ::testing::PrintToString(Labels(text));
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: regions_bundled DATA_DIR [gtest options]\n");
    return 2;
  }
  g_data = argv[1];
  if (g_data.back() != '/') g_data += '/';
  return RUN_ALL_TESTS();
}
