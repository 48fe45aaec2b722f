// The builder's check of the places' division codes against the admin
// table and the table's own places: a country the table numbers otherwise,
// a division split in two, places of no known division, and the countries
// whose numbering agrees, which keep every code.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "divisions.h"

namespace {

using xelb::DivisionPlace;

struct Case {
  const char* what;
  std::vector<DivisionPlace> places;  // as cities500.txt codes them
  std::vector<DivisionPlace> table;   // the admin table's own places
  std::vector<std::string> expected;  // each place's code afterwards
  int recoded, unresolved;
};

const std::map<std::string, std::string> kNames = {
    {"AA.01", "North"}, {"AA.02", "South"}, {"AA.03", "East"},
    {"BB.01", "Capital"}, {"BB.02", "Hills"}, {"BB.03", "Coast"},
    {"CC.10", "Upper"}, {"CC.11", "Lower"},
};

TEST(BuilderDivisions, TakesEachPlaceToTheTablesDivision) {
  const std::vector<Case> cases = {
      {"numbering agrees: a stray place of another division in the table moves nothing",
       {{"AA", "01", "Alpha", 10, 10}, {"AA", "01", "Beta", 10.2, 10}, {"AA", "02", "Gamma", 5, 10},
        {"AA", "02", "Delta", 5.1, 10}},
       {{"AA", "01", "Alpha", 10, 10}, {"AA", "03", "Beta", 10.2, 10}, {"AA", "02", "Gamma", 5, 10}},
       {"01", "01", "02", "02"}, 0, 0},
      {"a country renumbered as a whole: the capital's code named the hills",
       {{"BB", "02", "Capital City", 1, 1}, {"BB", "02", "Suburb", 1.05, 1.05}, {"BB", "03", "Hilltown", 3, 3},
        {"BB", "01", "Port", 6, 6}, {"BB", "01", "Bay", 6.1, 6}},
       {{"BB", "01", "Capital City", 1, 1}, {"BB", "02", "Hilltown", 3, 3}, {"BB", "03", "Port", 6, 6}},
       {"01", "01", "02", "03", "03"}, 3, 0},
      {"an unnamed code split in two: each place takes its nearest found neighbour's division",
       {{"CC", "30", "A", 60, 10}, {"CC", "30", "B", 60.1, 10}, {"CC", "30", "C", 58, 10},
        {"CC", "30", "D", 58.1, 10}},
       {{"CC", "10", "A", 60, 10}, {"CC", "11", "C", 58, 10}},
       {"10", "10", "11", "11"}, 1, 0},
      {"no known division (\"00\"): a place near one found takes its division, a far one stays",
       {{"CC", "10", "Town", 60, 10}, {"CC", "00", "Village", 60.05, 10.05}, {"CC", "00", "Island", 40, 40}},
       {{"CC", "10", "Town", 60, 10}},
       {"10", "10", "00"}, 1, 0},
      {"an unnamed code with no place of it in the table stays, unresolved",
       {{"CC", "99", "Nowhere", 1, 1}, {"CC", "10", "Town", 60, 10}},
       {{"CC", "10", "Town", 60, 10}},
       {"99", "10"}, 0, 1},
      {"a place is found only by its name at its position",
       {{"BB", "02", "Capital City", 1, 1}, {"BB", "02", "Elsewhere", 1, 1}},
       {{"BB", "01", "Another Name", 1, 1}},
       {"02", "02"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DivisionPlace> places = c.places;
    std::vector<std::string> log;
    const xelb::DivisionCounts n = xelb::ReconcileDivisions(&places, c.table, kNames, &log);
    ASSERT_EQ(places.size(), c.expected.size());
    for (std::size_t i = 0; i < places.size(); ++i) EXPECT_EQ(places[i].admin1, c.expected[i]) << places[i].name;
    EXPECT_EQ(n.codesRecoded, c.recoded);
    EXPECT_EQ(n.codesUnresolved, c.unresolved);
    // Every code taken elsewhere, and every one left unresolved, has its line.
    int lines = 0;
    for (const std::string& line : log) lines += line.find(": code ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(lines, c.recoded + c.unresolved);
  }
}

}  // namespace
