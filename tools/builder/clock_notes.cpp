#include "clock_notes.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include "formats/clock_notes_format.h"
#include "near/near_index.h"
#include "time_encoding.h"
#include "writer/side_table_writer.h"

namespace xelb {
namespace {

namespace format = xel::clock_notes_format;

constexpr std::int64_t kEarliest = -(1LL << 40);  // the start written for an era from the beginning
constexpr int kLastYear = 2100;

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream s(line);
  std::string f;
  while (std::getline(s, f, '\t')) out.push_back(f);
  if (!line.empty() && line.back() == '\t') out.push_back("");
  return out;
}

// "+404251-0740023" (ISO 6709, as zone1970.tab writes positions) into
// seconds of arc, north and east positive.
bool Iso6709(const std::string& text, int* latitude, int* longitude) {
  const std::size_t split = text.find_first_of("+-", 1);
  if (text.size() < 11 || (text[0] != '+' && text[0] != '-') || split == std::string::npos) return false;
  auto part = [](const std::string& t, int degreeDigits, int* out) {
    const std::string digits = t.substr(1);
    if (digits.size() != static_cast<std::size_t>(degreeDigits + 2) &&
        digits.size() != static_cast<std::size_t>(degreeDigits + 4)) {
      return false;
    }
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
    }
    const int d = std::stoi(digits.substr(0, degreeDigits));
    const int m = std::stoi(digits.substr(degreeDigits, 2));
    const int s = digits.size() > static_cast<std::size_t>(degreeDigits + 2) ? std::stoi(digits.substr(degreeDigits + 2))
                                                                            : 0;
    if (m > 59 || s > 59) return false;
    *out = (d * 3600 + m * 60 + s) * (t[0] == '-' ? -1 : 1);
    return true;
  };
  return part(text.substr(0, split), 2, latitude) && part(text.substr(split), 3, longitude) &&
         std::abs(*latitude) <= 90 * 3600 && std::abs(*longitude) <= 180 * 3600;
}

bool IsDate(const std::string& t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i != 4 && i != 7 && (t[i] < '0' || t[i] > '9')) return false;
  }
  const int m = std::stoi(t.substr(5, 2)), d = std::stoi(t.substr(8, 2));
  return m >= 1 && m <= 12 && d >= 1 && d <= xel::DaysInMonth(std::stoi(t.substr(0, 4)), m);
}

bool ZoneMatches(const std::string& pattern, const std::string& zone) {
  if (!pattern.empty() && pattern.back() == '*') return zone.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == zone;
}

struct RuleRow {
  std::vector<std::string> f;  // the ten fields of the side table
  int line = 0;
};

// The rows of the repository table: comment lines (#) and blank lines
// skipped; each row's kind, zone, dates, season, position, radius, reason
// and source checked.
bool ReadRules(const std::string& path, std::vector<RuleRow>* rows, std::string* error) {
  std::ifstream in(path);
  if (!in) return *error = "cannot open " + path, false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = SplitTabs(line);
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (f.size() != 9) return *error = where + "9 tab-separated fields expected", false;
    if (f[0] != format::kLocalRule && f[0] != format::kBoundaryRule) return *error = where + "kind local or boundary", false;
    if (!IsDate(f[2]) || !IsDate(f[3]) || f[3] <= f[2]) return *error = where + "dates YYYY-MM-DD, the first earlier", false;
    if (f[4] != format::kAllYear && f[4] != format::kSummer) return *error = where + "season all or summer", false;
    int lat = 0, lon = 0;
    if (f[5] != "-" && !Iso6709(f[5], &lat, &lon)) return *error = where + "position as +DDMMSS+DDDMMSS or -", false;
    char* end = nullptr;
    const long radius = std::strtol(f[6].c_str(), &end, 10);
    if (f[6].empty() || *end != '\0' || radius < 0 || radius > format::kMaxRadiusKm ||
        (radius > 0) != (f[5] != "-" || f[0] == format::kBoundaryRule) ||
        (f[0] == format::kBoundaryRule && radius == 0)) {
      return *error = where + "radius in km: above 0 with a position or for a boundary rule, else 0", false;
    }
    for (int k : {7, 8}) {
      if (f[static_cast<std::size_t>(k)].empty() || f[static_cast<std::size_t>(k)].size() > format::kMaxTextBytes) {
        return *error = where + "reason and source of 1 to 127 bytes", false;
      }
    }
    rows->push_back(RuleRow{{f[0], f[1], f[2], f[3], f[4], std::to_string(lat), std::to_string(lon),
                             std::to_string(radius), f[7], f[8]},
                            number});
  }
  return true;
}

struct Located {
  double lat, lon;  // degrees, east positive
  const std::string* zone;
};

// Places within `km` of each other on different IANA zones: a grid of
// cells of about the radius, each place compared with the places of its
// own and the eight neighbouring cells.
std::vector<bool> NearAnotherZone(const std::vector<Located>& places, double km) {
  const double cell = km / 111.0;  // degrees of latitude
  std::unordered_map<long long, std::vector<std::size_t>> grid;
  auto key = [](long long a, long long b) { return a * 1000003LL + b; };
  std::vector<std::pair<long long, long long>> cellOf(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    const long long a = static_cast<long long>(std::floor(places[i].lat / cell));
    const double lonCell = cell / std::max(0.05, std::cos(places[i].lat * 3.14159265358979 / 180));
    const long long b = static_cast<long long>(std::floor((places[i].lon + 180) / lonCell));
    cellOf[i] = {a, b};
    grid[key(a, b)].push_back(i);
  }
  std::vector<bool> near(places.size(), false);
  for (std::size_t i = 0; i < places.size() && !grid.empty(); ++i) {
    // Neighbouring cells by latitude row, searched widely enough in longitude
    // for cells of other rows (their widths differ a little).
    for (long long da = -1; da <= 1 && !near[i]; ++da) {
      for (long long db = -2; db <= 2 && !near[i]; ++db) {
        const auto it = grid.find(key(cellOf[i].first + da, cellOf[i].second + db));
        if (it == grid.end()) continue;
        for (std::size_t j : it->second) {
          if (*places[j].zone == *places[i].zone) continue;
          if (xel::nearest::GreatCircleKm(places[i].lat, places[i].lon, places[j].lat, places[j].lon) <= km) {
            near[i] = true;
            break;
          }
        }
      }
    }
  }
  return near;
}

}  // namespace

bool WriteClockNotes(const ClockNotesInput& in, const std::string& directory, std::vector<std::string>* log,
                     std::string* error) {
  std::set<std::string> zones;
  for (const auto& list : *in.cityZone) zones.insert(list.begin(), list.end());

  // Eras. Every period of local mean time of a zone, with the zone city's
  // mean time: the library keeps a place's own mean time on its side of the
  // date line. A save of 20, 30 or 40 minutes is one the time tables answer
  // as standard time (the save as time_encoding.cpp reads it, negative
  // saves folded).
  std::map<std::string, std::vector<int>> lmtOffsets;  // by zone
  {
    xelw::SideTableWriter w(directory, format::kEras, in.revision);
    if (!w.ok()) return *error = "cannot write " + w.path(), false;
    int lmtEras = 0, saves = 0;
    std::set<std::string> saveZones;
    for (const std::string& zone : zones) {
      const std::vector<Period> periods = in.tz->Expand(zone, kLastYear);
      for (std::size_t i = 0; i < periods.size(); ++i) {
        const Period& p = periods[i];
        if (!p.localMeanTime) continue;
        const std::int64_t end = i + 1 < periods.size() ? periods[i + 1].start : (1LL << 40);
        w.Row(zone, format::kLmtEra, std::max<std::int64_t>(p.start, kEarliest), end, p.utoff);
        lmtOffsets[zone].push_back(p.utoff);
        ++lmtEras;
      }
      const std::vector<int> folded = FoldedSaves(periods);
      for (std::size_t i = 0; i < periods.size(); ++i) {
        const int save = folded[i];
        if (periods[i].localMeanTime || (save != 1200 && save != 1800 && save != 2400)) continue;
        std::size_t j = i;
        while (j + 1 < periods.size() && folded[j + 1] == save && !periods[j + 1].localMeanTime) ++j;
        const std::int64_t end = j + 1 < periods.size() ? periods[j + 1].start : (1LL << 40);
        w.Row(zone, format::kSaveEra, std::max<std::int64_t>(periods[i].start, kEarliest), end, save);
        ++saves;
        saveZones.insert(zone);
        i = j;
      }
    }
    if (!w.ok()) return *error = "cannot write " + w.path(), false;
    std::string list;
    for (const std::string& z : saveZones) list += (list.empty() ? "" : ", ") + z;
    log->push_back("clock eras: " + std::to_string(lmtEras) + " of local mean time");
    log->push_back("clock eras: " + std::to_string(saves) + " of 20-, 30- or 40-minute summer time (" + list + ")");
  }

  // Certainty rules, each counted against the places of the set.
  std::vector<RuleRow> rules;
  if (!in.certaintyRules.empty() && !ReadRules(in.certaintyRules, &rules, error)) return false;
  std::vector<Located> places;
  for (std::size_t c = 0; c < in.set->countries.size(); ++c) {
    const auto& cities = in.set->countries[c].cities;
    for (std::size_t k = 0; k < cities.size(); ++k) {
      places.push_back(Located{cities[k].latitude / 3600.0, -cities[k].longitude / 3600.0, &(*in.cityZone)[c][k]});
    }
  }
  {
    // The places whose own mean time the library moves by a day for some
    // era (more than 12 hours from the zone city's), by zone.
    std::map<std::string, int> moved;
    for (const Located& p : places) {
      const int own = static_cast<int>(std::lround(p.lon * 240));
      for (int city : lmtOffsets[*p.zone]) {
        if (std::abs(own - city) > 12 * 3600) {
          ++moved[*p.zone];
          break;
        }
      }
    }
    std::string list;
    for (const auto& [zone, n] : moved) list += (list.empty() ? "" : ", ") + zone + " " + std::to_string(n);
    log->push_back("local mean time across the date line from the longitude: " + list);
  }
  std::map<int, std::vector<bool>> nearByRadius;
  xelw::SideTableWriter w(directory, format::kCertainty, in.revision);
  if (!w.ok()) return *error = "cannot write " + w.path(), false;
  for (const RuleRow& r : rules) {
    const auto& f = r.f;
    int matchedZones = 0;
    for (const std::string& z : zones) matchedZones += ZoneMatches(f[1], z) || f[1] == "*" ? 1 : 0;
    if (matchedZones == 0) {
      return *error = in.certaintyRules + ":" + std::to_string(r.line) + ": zone " + f[1] + " has no place", false;
    }
    const int radius = std::stoi(f[7]);
    const bool boundary = f[0] == format::kBoundaryRule;
    if (boundary && nearByRadius.find(radius) == nearByRadius.end()) {
      nearByRadius[radius] = NearAnotherZone(places, radius);
    }
    long long touched = 0;
    for (std::size_t i = 0; i < places.size(); ++i) {
      if (f[1] != "*" && !ZoneMatches(f[1], *places[i].zone)) continue;
      if (boundary) {
        touched += nearByRadius[radius][i] ? 1 : 0;
      } else if (radius == 0 ||
                 xel::nearest::GreatCircleKm(places[i].lat, places[i].lon, std::stoi(f[5]) / 3600.0,
                                             std::stoi(f[6]) / 3600.0) > radius) {
        ++touched;
      }
    }
    w.Row(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]);
    log->push_back("certainty rule " + std::to_string(r.line) + " (" + f[0] + " " + f[1] + " " + f[2] + " to " + f[3] +
                   "): " + std::to_string(touched) + " place records" +
                   (boundary ? " within " + f[7] + " km of another zone's place" : ""));
  }
  if (!w.ok()) return *error = "cannot write " + w.path(), false;
  log->push_back("certainty rules: " + std::to_string(rules.size()) + " (" + in.certaintyRules + ")");
  return true;
}

}  // namespace xelb
