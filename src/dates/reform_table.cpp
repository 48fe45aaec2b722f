// The table of calendar reforms by country and region (see reform_table.h).
// Each row names its source; where the sources disagree the row says which
// it follows.
#include "dates/reform_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/text.h"

namespace xel::dates {
namespace {

// The sources.
constexpr const char* kGrotefend =
    "H. Grotefend, Taschenbuch der Zeitrechnung (1941), pp. 26-28, as the tz database's calendars file lists it";
constexpr const char* kTzCalendars = "the tz database's calendars file";
constexpr const char* kPoulsen =
    "E. Poulsen, The transition from Julian to Gregorian Calendar (Rundetaarn observatory, Copenhagen)";
constexpr const char* kAdoptionList = "Wikipedia, List of adoption dates of the Gregorian calendar by country";
constexpr const char* kSsa = "US Social Security Administration, POMS GN 00307.180 (Gregorian/Julian calendar)";
constexpr const char* kCalendarAct = "Calendar (New Style) Act 1750 (24 Geo. II c. 23)";

constexpr Calendar J = Calendar::kJulian;
constexpr Calendar O = Calendar::kOther;
constexpr CalendarEra kNoEra{};

// Sweden dropped the leap day of 1700 and went back to the Julian calendar
// with a 30 February 1712: from 1 March 1700 to 30 February 1712 (written
// in its own reckoning) its dates were one day ahead of the Julian ones.
constexpr CalendarEra kSwedishEra{Calendar::kSwedish, {1700, 3, 1}, {1712, 2, 30}};
// The French Republican calendar was the civil calendar of France from
// 24 November 1793 to 31 December 1805, and in Paris under the Commune.
constexpr CalendarEra kRepublicanEra{Calendar::kFrench, {1793, 11, 24}, {1805, 12, 31}};
constexpr CalendarEra kCommuneEra{Calendar::kFrench, {1871, 5, 6}, {1871, 5, 23}};

constexpr Ymd k1582Old{1582, 10, 4}, k1582New{1582, 10, 15};
constexpr Ymd kFranceOld{1582, 12, 9}, kFranceNew{1582, 12, 20};
constexpr Ymd kBrabantOld{1582, 12, 21}, kBrabantNew{1583, 1, 1};
constexpr Ymd k1700Old{1700, 2, 18}, k1700New{1700, 3, 1};
constexpr Ymd k1701Old{1700, 12, 31}, k1701New{1701, 1, 12};
constexpr Ymd kCatholicSwissOld{1584, 1, 11}, kCatholicSwissNew{1584, 1, 22};
constexpr Ymd kBritainOld{1752, 9, 2}, kBritainNew{1752, 9, 14};
constexpr Ymd kRussiaOld{1918, 1, 31}, kRussiaNew{1918, 2, 14};
constexpr Ymd kSilesiaOld{1584, 1, 12}, kSilesiaNew{1584, 1, 23};
constexpr Ymd kBohemiaOld{1584, 1, 6}, kBohemiaNew{1584, 1, 17};
constexpr Ymd kYugoslavOld{1919, 1, 14}, kYugoslavNew{1919, 1, 28};
constexpr Ymd kCaucasusOld{1918, 4, 17}, kCaucasusNew{1918, 5, 1};


// clang-format off
constexpr ReformRow kRows[] = {
  // alpha2, alpha3, region, area, before, other, exact, lastOld, firstNew, yearStartsJanuary, eras, note, noteUntil, source
  {"IT", "ITA", "", "Italy", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"ES", "ESP", "", "Spain", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"PT", "PRT", "", "Portugal", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"PL", "POL", "", "Poland", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"PL", "POL", "PL-DS", "Lower Silesia", J, "", true, kSilesiaOld, kSilesiaNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"PL", "POL", "PL-OP", "Opole Silesia", J, "", true, kSilesiaOld, kSilesiaNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"FR", "FRA", "", "France", J, "", true, kFranceOld, kFranceNew, 0, {kRepublicanEra, kNoEra}, "", 0, kGrotefend},
  {"FR", "FRA", "FR-75", "Paris", J, "", true, kFranceOld, kFranceNew, 0, {kRepublicanEra, kCommuneEra}, "", 0, kTzCalendars},
  {"FR", "FRA", "FR-67", "Strasbourg (Bas-Rhin)", J, "", true, {1682, 2, 5}, {1682, 2, 16}, 0, {kRepublicanEra, kNoEra},
   "The city of Strasbourg changed calendar in 1682, the bishopric's lands of Bas-Rhin on 27 November 1583.", 1682, kGrotefend},
  {"FR", "FRA", "FR-68", "Upper Alsace (Haut-Rhin)", J, "", true, {1583, 10, 13}, {1583, 10, 24}, 0, {kRepublicanEra, kNoEra}, "", 0, kGrotefend},
  {"BE", "BEL", "", "Belgium (Brabant, Flanders, Hainaut)", J, "", true, kBrabantOld, kBrabantNew, 0, {kNoEra, kNoEra},
   "The bishopric of Liege (BE-WLG) changed calendar on 21 February 1583.", 1583, kGrotefend},
  {"BE", "BEL", "BE-WLG", "Liege", J, "", true, {1583, 2, 10}, {1583, 2, 21}, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  // The provinces of the Netherlands changed between 1582 and 1701 (Drenthe last).
  {"NL", "NLD", "", "the Netherlands", J, "", false, kBrabantOld, {1701, 5, 12}, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"NL", "NLD", "NL-NH", "North Holland", J, "", true, kBrabantOld, kBrabantNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"NL", "NLD", "NL-ZH", "South Holland", J, "", true, kBrabantOld, kBrabantNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  // Grotefend's date for Brabant; the adoption list gives 14/25 December 1582.
  {"NL", "NLD", "NL-NB", "North Brabant", J, "", true, kBrabantOld, kBrabantNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"NL", "NLD", "NL-GE", "Gelderland", J, "", true, {1700, 6, 30}, {1700, 7, 12}, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  // Grotefend as printed in the calendars file reads "10 Nov/12 Dec"; an
  // eleven-day step needs 30 November, as Poulsen gives it.
  {"NL", "NLD", "NL-UT", "Utrecht", J, "", true, {1700, 11, 30}, {1700, 12, 12}, 0, {kNoEra, kNoEra}, "", 0, kPoulsen},
  {"NL", "NLD", "NL-OV", "Overijssel", J, "", true, {1700, 11, 30}, {1700, 12, 12}, 0, {kNoEra, kNoEra}, "", 0, kPoulsen},
  {"NL", "NLD", "NL-FR", "Friesland", J, "", true, k1701Old, k1701New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"NL", "NLD", "NL-GR", "Groningen", J, "", true, k1701Old, k1701New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"NL", "NLD", "NL-DR", "Drenthe", J, "", true, {1701, 4, 30}, {1701, 5, 12}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  // The German states changed between 1583 (the Catholic lands) and 1700 (the Protestant ones).
  {"DE", "DEU", "", "Germany", J, "", false, {1583, 2, 13}, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"DE", "DEU", "DE-BY", "Bavaria", J, "", true, {1583, 10, 5}, {1583, 10, 16}, 0, {kNoEra, kNoEra},
   "Bavaria's Protestant Franconian and Swabian lands (Nuremberg, Ansbach, Bayreuth) changed calendar on 1 March 1700.", 1700, kGrotefend},
  {"DE", "DEU", "DE-BE", "Berlin (Brandenburg)", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"DE", "DEU", "DE-BB", "Brandenburg", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"DE", "DEU", "DE-SN", "Saxony", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"DE", "DEU", "DE-HH", "Hamburg", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"DE", "DEU", "DE-HB", "Bremen", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"DE", "DEU", "DE-SH", "Schleswig-Holstein", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"DE", "DEU", "DE-MV", "Mecklenburg-Vorpommern", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  // Grotefend's days for Austria, Salzburg and Styria; the adoption list
  // gives October 1583 for Lower and Upper Austria, February 1583 for
  // Salzburg and 11/22 December 1583 for Styria.
  {"AT", "AUT", "", "Austria", J, "", true, kBohemiaOld, kBohemiaNew, 0, {kNoEra, kNoEra},
   "Salzburg (AT-5) and Styria (AT-6) changed calendar in October and December 1583.", 1584, kGrotefend},
  {"AT", "AUT", "AT-5", "Salzburg", J, "", true, {1583, 10, 5}, {1583, 10, 16}, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"AT", "AUT", "AT-6", "Styria", J, "", true, {1583, 12, 14}, {1583, 12, 25}, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CZ", "CZE", "", "Bohemia and Moravia", J, "", true, kBohemiaOld, kBohemiaNew, 0, {kNoEra, kNoEra}, "", 0, kPoulsen},
  // Grotefend gives 1584 for the first change and 21 October 1587 as the legal one; Poulsen the 1587 days.
  {"HU", "HUN", "", "Hungary", J, "", true, {1587, 10, 21}, {1587, 11, 1}, 0, {kNoEra, kNoEra}, "", 0, kPoulsen},
  {"RU", "RUS", "", "Russia", J, "", true, kRussiaOld, kRussiaNew, 0, {kNoEra, kNoEra}, "", 0, kTzCalendars},
  // Grotefend's year; Poulsen gives 22 August / 2 September 1610.
  {"RU", "RUS", "RU-KGD", "the Duchy of Prussia (Kaliningrad)", J, "", true, {1612, 8, 22}, {1612, 9, 2}, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  // The Swiss cantons changed between 1584 (the Catholic ones) and 1812 (the last communes of Graubuenden).
  {"CH", "CHE", "", "Switzerland", J, "", false, kCatholicSwissOld, {1813, 1, 1}, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-LU", "Lucerne", J, "", true, kCatholicSwissOld, kCatholicSwissNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-UR", "Uri", J, "", true, kCatholicSwissOld, kCatholicSwissNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-SZ", "Schwyz", J, "", true, kCatholicSwissOld, kCatholicSwissNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-ZG", "Zug", J, "", true, kCatholicSwissOld, kCatholicSwissNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-FR", "Fribourg", J, "", true, kCatholicSwissOld, kCatholicSwissNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-SO", "Solothurn", J, "", true, kCatholicSwissOld, kCatholicSwissNew, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-ZH", "Zurich", J, "", true, k1701Old, k1701New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-BE", "Bern", J, "", true, k1701Old, k1701New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-BS", "Basel", J, "", true, k1701Old, k1701New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-GE", "Geneva", J, "", true, k1701Old, k1701New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-TG", "Thurgau", J, "", true, k1701Old, k1701New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"CH", "CHE", "CH-SH", "Schaffhausen", J, "", true, k1701Old, k1701New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"DK", "DNK", "", "Denmark", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"NO", "NOR", "", "Norway", J, "", true, k1700Old, k1700New, 0, {kNoEra, kNoEra}, "", 0, kGrotefend},
  {"GB", "GBR", "", "Great Britain", J, "", true, kBritainOld, kBritainNew, 1752, {kNoEra, kNoEra}, "", 0, kCalendarAct},
  // Scotland began its year on 1 January from 1600 (decree of its Privy Council of 1599).
  {"GB", "GBR", "GB-SCT", "Scotland", J, "", true, kBritainOld, kBritainNew, 1600, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"IE", "IRL", "", "Ireland", J, "", true, kBritainOld, kBritainNew, 1752, {kNoEra, kNoEra}, "", 0, kCalendarAct},
  {"US", "USA", "", "the British colonies of North America", J, "", true, kBritainOld, kBritainNew, 1752, {kNoEra, kNoEra},
   "Spanish and French settlements used the Gregorian calendar from 1582, Russian Alaska the Julian until 1867.", 1752, kCalendarAct},
  {"US", "USA", "US-FL", "Florida (Spanish)", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"US", "USA", "US-TX", "Texas (Spanish)", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"US", "USA", "US-NM", "New Mexico (Spanish)", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"US", "USA", "US-AZ", "Arizona (Spanish)", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"US", "USA", "US-CA", "California (Spanish)", J, "", true, k1582Old, k1582New, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"US", "USA", "US-LA", "Louisiana (French)", J, "", true, kFranceOld, kFranceNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  // Friday 6 October 1867 (Julian) was followed by Friday 18 October: the
  // date line moved with the change, so both name the same day.
  {"US", "USA", "US-AK", "Alaska", J, "", true, {1867, 10, 6}, {1867, 10, 18}, 0, {kNoEra, kNoEra},
   "Alaska's change of 1867 repeated a Friday as the date line moved: 6 and 18 October 1867 name the same day.", 1868, kAdoptionList},
  {"CA", "CAN", "", "Canada (the British colonies)", J, "", true, kBritainOld, kBritainNew, 1752, {kNoEra, kNoEra},
   "New France (Quebec, CA-QC) used the Gregorian calendar from 1582.", 1752, kCalendarAct},
  {"CA", "CAN", "CA-QC", "Quebec (New France)", J, "", true, kFranceOld, kFranceNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"JM", "JAM", "", "Jamaica", J, "", true, kBritainOld, kBritainNew, 1752, {kNoEra, kNoEra}, "", 0, kCalendarAct},
  {"BB", "BRB", "", "Barbados", J, "", true, kBritainOld, kBritainNew, 1752, {kNoEra, kNoEra}, "", 0, kCalendarAct},
  {"BM", "BMU", "", "Bermuda", J, "", true, kBritainOld, kBritainNew, 1752, {kNoEra, kNoEra}, "", 0, kCalendarAct},
  {"SE", "SWE", "", "Sweden", J, "", true, {1753, 2, 17}, {1753, 3, 1}, 0, {kSwedishEra, kNoEra}, "", 0, kTzCalendars},
  // Finland was Swedish then. The calendars file counts it with the Russian
  // empire after 1809; it kept the Gregorian calendar for civil use.
  {"FI", "FIN", "", "Finland (then Swedish)", J, "", true, {1753, 2, 17}, {1753, 3, 1}, 0, {kSwedishEra, kNoEra}, "", 0, kTzCalendars},
  {"EE", "EST", "", "Estonia", J, "", true, kRussiaOld, kRussiaNew, 0, {kNoEra, kNoEra}, "", 0, kSsa},
  // Courland used the Gregorian calendar from 1617 to 1796 and again from 1915
  // under German occupation; Livonia changed with Russia in 1918.
  {"LV", "LVA", "", "Latvia", J, "", false, {1617, 1, 1}, kRussiaNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  // The Grand Duchy used the Gregorian calendar from 1586 to 1800, then the
  // Julian under Russia; the German occupation brought it back in 1915.
  {"LT", "LTU", "", "Lithuania", J, "", false, {1585, 12, 21}, kRussiaNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"GR", "GRC", "", "Greece", J, "", true, {1923, 2, 15}, {1923, 3, 1}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"BG", "BGR", "", "Bulgaria", J, "", true, {1916, 3, 31}, {1916, 4, 14}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  // The adoption list's date; the SSA table gives 15 April 1919.
  {"RO", "ROU", "", "Romania", J, "", true, {1919, 3, 31}, {1919, 4, 14}, 0, {kNoEra, kNoEra},
   "Transylvania, Banat and Bukovina, then Austro-Hungarian, used the Gregorian calendar before 1919.", 1919, kAdoptionList},
  {"RS", "SRB", "", "Serbia", J, "", true, kYugoslavOld, kYugoslavNew, 0, {kNoEra, kNoEra},
   "Vojvodina, then Hungarian, used the Gregorian calendar before 1919.", 1919, kAdoptionList},
  {"ME", "MNE", "", "Montenegro", J, "", true, kYugoslavOld, kYugoslavNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"MK", "MKD", "", "North Macedonia", J, "", true, kYugoslavOld, kYugoslavNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"AL", "ALB", "", "Albania", J, "", true, {1912, 11, 14}, {1912, 11, 28}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"GE", "GEO", "", "Georgia", J, "", true, kCaucasusOld, kCaucasusNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"AM", "ARM", "", "Armenia", J, "", true, kCaucasusOld, kCaucasusNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"AZ", "AZE", "", "Azerbaijan", J, "", true, kCaucasusOld, kCaucasusNew, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"TR", "TUR", "", "Turkey", O, "the Rumi and Islamic calendars", true, {}, {1917, 3, 1}, 0, {kNoEra, kNoEra},
   "Turkish civil records counted years in the Rumi era until the end of 1925.", 1926, kAdoptionList},
  {"JP", "JPN", "", "Japan", O, "the Japanese lunisolar calendar", true, {}, {1873, 1, 1}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"CN", "CHN", "", "China", O, "the Chinese lunisolar calendar", true, {}, {1912, 1, 1}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"KR", "KOR", "", "Korea", O, "the Korean lunisolar calendar", true, {}, {1896, 1, 1}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  {"KP", "PRK", "", "Korea", O, "the Korean lunisolar calendar", true, {}, {1896, 1, 1}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
  // Egypt took up the Gregorian calendar in 1875 beside the Coptic and
  // Islamic ones; the day is not known here, so all of 1875 is refused.
  {"EG", "EGY", "", "Egypt", O, "the Coptic and Islamic calendars", false, {}, {1876, 1, 1}, 0, {kNoEra, kNoEra}, "", 0, kAdoptionList},
};
// clang-format on

constexpr ReformRow kDefault = {"", "", "", "the Roman reform of 1582", J, "", true, k1582Old, k1582New, 0,
                                {kNoEra, kNoEra}, "", 0, "the papal bull Inter gravissimas (1582)"};

bool SameCode(const char* a, const char* b) { return a != nullptr && b != nullptr && EqualsAsciiNoCase(a, b); }

// The region part of an ISO 3166-2 code ("SCT" of "GB-SCT").
const char* RegionPart(const char* code) {
  for (const char* p = code; *p != '\0'; ++p) {
    if (*p == '-') return p + 1;
  }
  return code;
}

}  // namespace

const ReformRow* ReformRows(std::size_t* count) {
  *count = sizeof kRows / sizeof kRows[0];
  return kRows;
}

const ReformRow& DefaultReform() { return kDefault; }

namespace {

// A code of at most three bytes, ASCII letters upper-cased, as one number
// (equal numbers: codes equal as SameCode compares them); 0 for an empty
// or longer text, which no row's code equals.
constexpr std::uint32_t PackedCode(const char* code) {
  std::uint32_t packed = 0;
  for (int i = 0; i < 4; ++i) {
    unsigned char c = static_cast<unsigned char>(code[i]);
    if (c == 0) return packed;
    if (i == 3) return 0;
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    packed = packed << 8 | c;
  }
  return 0;
}

// Every row's two country codes, packed, with the row's number: sorted by
// code, then by row (the table's order within a code), at compile time.
struct CodeOfRow {
  std::uint32_t code;
  std::uint32_t row;
};
constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];
constexpr auto kCodesOfRows = [] {
  std::array<CodeOfRow, 2 * kRowCount> codes{};
  for (std::size_t i = 0; i < kRowCount; ++i) {
    codes[2 * i] = {PackedCode(kRows[i].alpha2), static_cast<std::uint32_t>(i)};
    codes[2 * i + 1] = {PackedCode(kRows[i].alpha3), static_cast<std::uint32_t>(i)};
  }
  std::sort(codes.begin(), codes.end(), [](const CodeOfRow& a, const CodeOfRow& b) {
    return a.code != b.code ? a.code < b.code : a.row < b.row;
  });
  return codes;
}();

}  // namespace

const ReformRow* FindReform(const char* country, const char* region) {
  if (country == nullptr || *country == '\0') return nullptr;
  const std::uint32_t code = PackedCode(country);
  if (code == 0) return nullptr;  // longer than any row's code
  const ReformRow* countryRow = nullptr;
  // The rows of the code, in the table's order.
  auto it = std::lower_bound(kCodesOfRows.begin(), kCodesOfRows.end(), code,
                             [](const CodeOfRow& c, std::uint32_t wanted) { return c.code < wanted; });
  for (; it != kCodesOfRows.end() && it->code == code; ++it) {
    const ReformRow& row = kRows[it->row];
    if (row.region[0] == '\0') {
      if (countryRow == nullptr) countryRow = &row;
      continue;
    }
    if (region != nullptr && *region != '\0') {
      // "GB-SCT" must name this country; "SCT" is taken within it.
      const bool prefixed = RegionPart(region) != region;
      if (prefixed ? SameCode(region, row.region) : SameCode(region, RegionPart(row.region))) return &row;
    }
  }
  return countryRow;
}

}  // namespace xel::dates
