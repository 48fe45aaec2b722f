#include "synthetic_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "writer/dataset.h"

namespace xelbench {
namespace {

constexpr int kCountries = 250;
constexpr int kUsStates = 50;
constexpr int kTimeTables = 300;

const char* const kSyllables[] = {
    "al", "an", "ar", "ba", "bel", "ber", "bo", "bra", "ca", "cas", "chi", "co", "da", "del", "do",  "el",
    "en", "er", "fa", "fel", "for", "ga", "gar", "go", "gra", "ha", "har", "ho", "is", "ka", "kar", "ki",
    "la", "lan", "le", "li", "lo", "ma", "mar", "me", "mi", "mo", "na", "nor", "o",  "pa", "per", "po",
    "ra", "ran", "re", "ri", "ro", "sa", "san", "se", "sil", "so", "ta", "ter", "to", "tra", "u",  "va",
    "ve", "vi", "wa", "wes", "wil", "ya", "za", "zel", "ton", "ville", "burg", "dale", "field", "ford",
};
constexpr int kSyllableCount = sizeof kSyllables / sizeof kSyllables[0];

const char* const kZones[] = {
    "America/New_York",  "America/Chicago",     "America/Denver",      "America/Los_Angeles",
    "America/Anchorage", "America/Phoenix",     "America/Halifax",     "America/St_Johns",
    "America/Sao_Paulo", "America/Mexico_City", "America/Bogota",      "America/Argentina/Buenos_Aires",
    "Europe/London",     "Europe/Paris",        "Europe/Berlin",       "Europe/Madrid",
    "Europe/Rome",       "Europe/Athens",       "Europe/Moscow",       "Europe/Istanbul",
    "Europe/Warsaw",     "Europe/Lisbon",       "Africa/Cairo",        "Africa/Johannesburg",
    "Africa/Lagos",      "Africa/Nairobi",      "Asia/Tokyo",          "Asia/Shanghai",
    "Asia/Kolkata",      "Asia/Kathmandu",      "Asia/Tehran",         "Asia/Jerusalem",
    "Asia/Dubai",        "Asia/Karachi",        "Asia/Bangkok",        "Asia/Manila",
    "Asia/Seoul",        "Australia/Sydney",    "Australia/Adelaide",  "Australia/Perth",
    "Pacific/Auckland",  "Pacific/Honolulu",    "Atlantic/Reykjavik",  "Asia/Yerevan",
};
constexpr int kZoneCount = sizeof kZones / sizeof kZones[0];

std::uint32_t Packed(int year, int month, int day, int hour, int minute) {
  return static_cast<std::uint32_t>(((year * 13 + month) * 32 + day) * 1500 + hour * 60 + minute);
}

class Names {
 public:
  explicit Names(std::mt19937* rng) : rng_(rng) {}

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*rng_); }

  // A capitalised word of two to four syllables, the short ones more often.
  std::string Word() {
    static constexpr int kLengths[] = {2, 2, 2, 3, 3, 4};
    const int n = kLengths[Uniform(0, 5)];
    std::string w;
    for (int i = 0; i < n; ++i) w += kSyllables[Uniform(0, kSyllableCount - 1)];
    w[0] = static_cast<char>(w[0] - 'a' + 'A');
    return w;
  }

  // A place name: mostly one word, sometimes with a prefix or suffix word,
  // now and then with a Windows-1252 letter.
  std::string Place() {
    std::string w = Word();
    switch (Uniform(0, 19)) {
      case 0: return "San " + w;
      case 1: return "New " + w;
      case 2: return w + " City";
      case 3: return w + " Springs";
      case 4: return "Saint-" + w;
      case 5:
        w[w.size() / 2] = static_cast<char>(0xE9);  // e acute
        return w;
      default: return w;
    }
  }

 private:
  std::mt19937* rng_;
};

// A table: standard time from a start year, war time for some, and yearly
// daylight time over a span of years.
std::vector<xelw::TimeEntry> MakeTable(Names* r) {
  std::vector<xelw::TimeEntry> t;
  const int start = r->Uniform(1880, 1925);
  t.push_back({Packed(start, 1, 1, 0, 0), 0});
  int from = r->Uniform(1916, 1990);
  const int years = r->Uniform(0, 90);
  const bool war = r->Uniform(0, 3) == 0;
  if (war) {
    t.push_back({Packed(1942, 2, 9, 2, 0), 2});
    t.push_back({Packed(1945, 9, 30, 2, 0), 0});
    if (from <= 1945) from = 1946;
  }
  if (from < start + 1) from = start + 1;
  const int dstStart = r->Uniform(3, 4);
  const int dstEnd = r->Uniform(9, 10);
  const int value = r->Uniform(0, 9) == 0 ? 3 : 1;
  for (int y = from; y < from + years && y <= 2100; ++y) {
    t.push_back({Packed(y, dstStart, 1 + (y * 5) % 7, 2, 0), static_cast<std::int16_t>(value)});
    t.push_back({Packed(y, dstEnd, 24 + (y * 3) % 7, 2, 0), 0});
  }
  return t;
}

}  // namespace

bool WriteSyntheticDataSet(const std::string& directory, int cityCount, unsigned seed, std::string* error) {
  std::mt19937 rng(seed);
  Names r(&rng);
  xelw::DataSet set;

  xelw::TimeTableBuilder tables;
  for (int i = 0; i < kTimeTables; ++i) tables.Add(i, MakeTable(&r));
  set.timeTables = tables.tables();

  // Country sizes fall off as in real atlases: a few very large, many small.
  std::vector<double> weight(kCountries);
  double total = 0;
  for (int i = 0; i < kCountries; ++i) total += weight[i] = 1.0 / std::pow(1.0 + (i * 7919) % kCountries, 0.9);

  std::set<std::string> countryNames;
  std::set<std::string> abbrevs;
  std::vector<std::string> countryZone(kCountries);
  for (int i = 0; i < kCountries; ++i) {
    xelw::Country c;
    do {
      c.name = r.Word() + (r.Uniform(0, 5) == 0 ? " " + r.Word() : "");
    } while (!countryNames.insert(c.name).second || c.name.size() > 60);
    do {
      c.abbrev.clear();
      const int n = i < kUsStates ? 2 : 3;
      for (int k = 0; k < n; ++k) c.abbrev += static_cast<char>('A' + r.Uniform(0, 25));
    } while (!abbrevs.insert(c.abbrev).second);
    c.source = i < kUsStates ? xelw::Source::Us : xelw::Source::International;
    const int counties = i < kUsStates ? r.Uniform(20, 150) : (r.Uniform(0, 2) == 0 ? 0 : r.Uniform(5, 40));
    std::set<std::string> seen;
    for (int k = 1; k <= counties; ++k) {
      std::string name;
      do {
        name = r.Word() + (i < kUsStates ? " County" : "");
      } while (!seen.insert(name).second);
      c.counties.push_back({k, name});
    }
    countryZone[i] = kZones[r.Uniform(0, kZoneCount - 1)];
    const int zone = 225 * r.Uniform(-48, 48);
    const int firstCode = 50 + r.Uniform(0, kTimeTables - 1);
    const int codes = r.Uniform(1, 3);
    const int size = std::max(5, static_cast<int>(cityCount * weight[i] / total));
    std::map<std::string, int> sameName;
    for (int k = 0; k < size; ++k) {
      xelw::City city;
      city.name = r.Place();
      city.county = counties > 0 ? r.Uniform(1, counties) : 0;
      const int seen = sameName[city.name]++;
      city.dupFlag = seen == 0 ? 0 : 2;
      city.latitude = r.Uniform(-60 * 3600, 70 * 3600);
      city.longitude = r.Uniform(-180 * 3600, 180 * 3600);
      city.timeTableCode = 50 + (firstCode - 50 + r.Uniform(0, codes - 1)) % kTimeTables;
      city.zone = zone;
      c.cities.push_back(city);
    }
    set.countries.push_back(std::move(c));
  }
  // The first of several equal names in a country is marked as the one to
  // find without a county.
  for (auto& c : set.countries) {
    std::map<std::string, int> count;
    for (const auto& city : c.cities) ++count[city.name];
    for (auto& city : c.cities) {
      if (city.dupFlag == 0 && count[city.name] > 1) city.dupFlag = 1;
    }
  }

  xelw::SortCities(&set, false);
  set.keepCityOrder = true;
  if (!xelw::WriteCurrentDataSet(set, directory, error)) return false;

  std::ofstream t(directory + "/places.tsv", std::ios::binary);
  std::mt19937 zoneRng(seed + 1);
  for (std::size_t c = 0; c < set.countries.size(); ++c) {
    const xelw::Country& country = set.countries[c];
    std::map<int, std::string> countyName;
    for (const auto& k : country.counties) countyName[k.number] = k.name;
    for (std::size_t k = 0; k < country.cities.size(); ++k) {
      const xelw::City& city = country.cities[k];
      std::string query = city.name;
      if (city.county != 0 && country.counties.size() >= 2) query += ", " + countyName[city.county];
      query += ", " + country.abbrev;
      // Most places share their country's zone; some lie in another.
      const char* zone = std::uniform_int_distribution<int>(0, 9)(zoneRng) == 0
                             ? kZones[std::uniform_int_distribution<int>(0, kZoneCount - 1)(zoneRng)]
                             : countryZone[c].c_str();
      t << c << '\t' << k << '\t' << zone << '\t' << query << '\n';
    }
  }
  if (!t) {
    *error = "cannot write places.tsv";
    return false;
  }
  return true;
}

}  // namespace xelbench
