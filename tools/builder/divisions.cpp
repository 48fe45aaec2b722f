#include "divisions.h"

#include <cmath>
#include <tuple>

namespace xelb {
namespace {

// Positions agree when they round to the same thousandth of a degree
// (about 100 m): both files give GeoNames' coordinates to 4 or 5 places.
using PositionKey = std::tuple<std::string, long, long>;

PositionKey KeyOf(const DivisionPlace& p) {
  return {p.country, std::lround(p.latitude * 1000.0), std::lround(p.longitude * 1000.0)};
}

// Squared distance on a plane scaled by the cosine of the latitude: enough
// to tell the nearest of the places of one division.
double Apart(const DivisionPlace& a, const DivisionPlace& b) {
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  const double x = (a.longitude - b.longitude) * std::cos((a.latitude + b.latitude) * 0.5 * kRadiansPerDegree);
  const double y = a.latitude - b.latitude;
  return x * x + y * y;
}

std::string Quoted(const std::map<std::string, std::string>& names, const std::string& country,
                   const std::string& code) {
  const auto it = names.find(country + "." + code);
  return "\"" + (it == names.end() ? std::string("?") : it->second) + "\"";
}

// About 25 km: how near a place found in the table must be to lend its
// division to a place of no known division.
constexpr double kNearbyDegrees = 0.25;

std::string CodeText(const std::string& code) { return code.empty() ? std::string("(empty)") : code; }

}  // namespace

DivisionCounts ReconcileDivisions(std::vector<DivisionPlace>* places, const std::vector<DivisionPlace>& tablePlaces,
                                  const std::map<std::string, std::string>& admin1Names,
                                  std::vector<std::string>* log) {
  DivisionCounts counts;
  std::map<PositionKey, std::vector<const DivisionPlace*>> table;
  for (const DivisionPlace& t : tablePlaces) table[KeyOf(t)].push_back(&t);

  // The table's code of each place found there (same position and name),
  // empty when it is not found or the table gives it a code it has no name
  // for.
  std::vector<std::string> found(places->size());
  std::vector<char> isFound(places->size(), 0);
  for (std::size_t i = 0; i < places->size(); ++i) {
    const DivisionPlace& p = (*places)[i];
    const auto it = table.find(KeyOf(p));
    if (it == table.end()) continue;
    for (const DivisionPlace* t : it->second) {
      if (t->name != p.name || admin1Names.count(t->country + "." + t->admin1) == 0) continue;
      found[i] = t->admin1;
      isFound[i] = 1;
      ++counts.placesMatched;
      break;
    }
  }

  // Per (country, code): its places, and how many of those found lie in
  // the table's division of the same code.
  struct Code {
    std::vector<std::size_t> members;
    int foundCount = 0, agreeing = 0;
  };
  std::map<std::pair<std::string, std::string>, Code> codes;
  for (std::size_t i = 0; i < places->size(); ++i) {
    const DivisionPlace& p = (*places)[i];
    Code& c = codes[{p.country, p.admin1}];
    c.members.push_back(i);
    if (isFound[i]) {
      ++c.foundCount;
      if (found[i] == p.admin1) ++c.agreeing;
    }
  }

  std::map<std::string, std::pair<int, int>> countryCount;  // by country: places found, of them agreeing
  for (const auto& [key, c] : codes) {
    countryCount[key.first].first += c.foundCount;
    countryCount[key.first].second += c.agreeing;
  }
  std::map<std::string, int> recodedOf, usedOf;  // by country: codes taken to the table's, codes used
  std::vector<std::string> newCode(places->size());
  for (std::size_t i = 0; i < places->size(); ++i) newCode[i] = (*places)[i].admin1;
  for (const auto& [key, c] : codes) {
    const auto& [country, code] = key;
    ++counts.codesChecked;
    ++usedOf[country];
    const bool named = admin1Names.count(country + "." + code) != 0;
    // A named code is taken as it is unless enough of its places show the
    // table numbers them otherwise; an unnamed one whenever any place shows
    // where its places lie now. In a country the table numbers otherwise
    // as a whole (most of its places found there lie in other divisions
    // than their codes say), a single place found is evidence enough.
    const auto& whole = countryCount[country];
    const bool countryRenumbered = whole.second * 2 < whole.first;
    const bool renumbered = named && c.agreeing * 2 < c.foundCount &&
                            (countryRenumbered || c.foundCount >= kMinimumEvidence);
    if (named && !renumbered) continue;
    // Each place takes the table's code of its own record there, else the
    // code of the nearest of its code's places that were found (a division
    // split in two). A code of no division ("00" or none, GeoNames' "not
    // known") groups places from anywhere: such a place takes the code of
    // the nearest place of its country found in the table, within
    // kNearbyDegrees, and otherwise stays without a division.
    const bool noDivision = code.empty() || code == "00";
    std::vector<std::size_t> witnesses;
    if (noDivision) {
      for (std::size_t i = 0; i < places->size(); ++i) {
        if (isFound[i] && (*places)[i].country == country) witnesses.push_back(i);
      }
    } else {
      for (std::size_t i : c.members) {
        if (isFound[i]) witnesses.push_back(i);
      }
    }
    if (witnesses.empty()) {
      if (!named) {
        ++counts.codesUnresolved;
        log->push_back("divisions " + country + ": code " + CodeText(code) + " (" + std::to_string(c.members.size()) +
                       " places) has no name in the admin table and " +
                       (noDivision ? "no place of its country" : "none of its places") +
                       " is among the table's places: left without a division");
      }
      continue;
    }
    std::map<std::string, long> result;
    long moved = 0;
    for (std::size_t i : c.members) {
      std::size_t from = i;
      if (!isFound[i]) {
        double best = -1;
        for (std::size_t w : witnesses) {
          const double d = Apart((*places)[i], (*places)[w]);
          if (best < 0 || d < best) best = d, from = w;
        }
      }
      if (!isFound[i] && (from == i || (noDivision && Apart((*places)[i], (*places)[from]) >
                                                        kNearbyDegrees * kNearbyDegrees))) {
        ++result[code];
        continue;
      }
      newCode[i] = found[from];
      ++result[found[from]];
      if (newCode[i] != code) ++moved;
    }
    if (moved == 0) {
      ++counts.codesUnresolved;
      log->push_back("divisions " + country + ": code " + CodeText(code) + " (" + std::to_string(c.members.size()) +
                     " places) has no name in the admin table and no place of its country found in the table lies "
                     "near its places: left without a division");
      continue;
    }
    ++counts.codesRecoded;
    counts.placesMoved += moved;
    ++recodedOf[country];
    std::string line = "divisions " + country + ": code " + CodeText(code) + " ";
    if (named) {
      line += Quoted(admin1Names, country, code) + " names another division in the admin table; ";
    } else {
      line += noDivision ? "(no division) " : "has no name in the admin table; ";
    }
    line += std::to_string(c.agreeing) + " of " + std::to_string(c.foundCount) + " of its places found in the table lie in " +
            (noDivision ? "a division" : "it") + "; its " + std::to_string(c.members.size()) + " places now in";
    bool first = true;
    for (const auto& [to, n] : result) {
      line += std::string(first ? " " : ", ") + CodeText(to) + " " +
              (to == code && !named ? std::string("(left without a division)") : Quoted(admin1Names, country, to)) +
              " (" + std::to_string(n) + ")";
      first = false;
    }
    log->push_back(line);
  }
  for (std::size_t i = 0; i < places->size(); ++i) (*places)[i].admin1 = newCode[i];
  counts.countries = static_cast<int>(recodedOf.size());
  for (const auto& [country, recoded] : recodedOf) {
    log->push_back("divisions " + country + ": " + std::to_string(recoded) + " of " + std::to_string(usedOf[country]) +
                   " division codes of its places taken to the admin table's divisions by the table's own places");
  }
  return counts;
}

}  // namespace xelb
