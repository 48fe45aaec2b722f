#include "side_tables.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "text/utf8_strings.h"
#include "cities/collation.h"
#include "formats/side_table_format.h"
#include "names.h"
#include "writer/side_table_writer.h"

namespace xelb {
namespace {

using nlohmann::json;

// Fewest people of a place that places a subdivision of its name.
constexpr long long kNamesakePopulation = 10000;

// Earliest era start: before every moment the library answers.
constexpr long long kFirstEra = -99999999999LL;

// English names of first-level divisions whose ISO 3166-2 name is the local
// one, for matching them with the GeoNames (English) names of the set.
const std::map<std::string, std::string> kIsoEnglishNames = {
    {"DE-BY", "Bavaria"},       {"DE-HE", "Hesse"},
    {"DE-NI", "Lower Saxony"},  {"DE-NW", "North Rhine-Westphalia"},
    {"DE-RP", "Rhineland-Palatinate"}, {"DE-SN", "Saxony"},
    {"DE-ST", "Saxony-Anhalt"}, {"DE-TH", "Thuringia"},
    {"DE-MV", "Mecklenburg-Vorpommern"},
    {"AT-3", "Lower Austria"},  {"AT-4", "Upper Austria"},
    {"AT-6", "Styria"},         {"AT-7", "Tyrol"},
    {"AT-2", "Carinthia"},      {"AT-9", "Vienna"},
    {"IT-25", "Lombardy"},      {"IT-52", "Tuscany"},
    {"IT-21", "Piedmont"},      {"IT-82", "Sicily"},
    {"IT-88", "Sardinia"},      {"IT-75", "Apulia"},
    {"IT-23", "Aosta Valley"},  {"IT-32", "Trentino-Alto Adige"},
    {"ES-AN", "Andalusia"},     {"ES-CT", "Catalonia"},
    {"ES-AR", "Aragon"},        {"ES-CL", "Castille and Leon"},
    {"ES-CM", "Castille-La Mancha"}, {"ES-PV", "Basque Country"},
    {"ES-NC", "Navarre"},       {"ES-IB", "Balearic Islands"},
    {"ES-CN", "Canary Islands"}, {"ES-VC", "Valencia"},
    {"ES-MD", "Madrid"},        {"ES-RI", "La Rioja"},
    {"CH-ZH", "Zurich"},        {"CH-GE", "Geneva"},
    {"CH-BE", "Bern"},          {"CH-LU", "Lucerne"},
    {"CH-GR", "Grisons"},       {"CH-TI", "Ticino"},
    {"BE-BRU", "Brussels Capital"}, {"BE-VLG", "Flanders"},
    {"BE-WAL", "Wallonia"},     {"PL-14", "Mazovia"},
    {"CZ-10", "Prague"},        {"NL-NH", "North Holland"},
    {"NL-ZH", "South Holland"}, {"NL-NB", "North Brabant"},
};

// The key a name is matched by, taken through the data set's 8-bit form
// where it has one, which drops the accents of every Latin letter ("Hà Nội"
// and "Hanoi" come as close as "ha noi" and "hanoi"; the library's own fold
// keeps letters such as "ộ" as they stand).
std::string MatchKey(const std::string& utf8) {
  std::string narrow;
  if (NarrowName(utf8, &narrow) == NameResult::Ok) return xel::answers::DivisionKey(xel::answers::Utf8From1252(narrow));
  return xel::answers::DivisionKey(utf8);
}

// The 8-bit form of a name, written back as UTF-8 ("Hà Nôi" of "Hà Nội"),
// when it folds to another key than the name: a text typed without the
// accents then finds it. Empty otherwise.
std::string NarrowForm(const std::string& utf8) {
  std::string narrow;
  if (NarrowName(utf8, &narrow) != NameResult::Ok) return std::string();
  const std::string back = xel::answers::Utf8From1252(narrow);
  return xel::answers::DivisionKey(back) == xel::answers::DivisionKey(utf8) ? std::string() : back;
}

// The forms an ISO 3166-2 name stands for: "Catalunya [Cataluña]" gives
// both names, "Asturias, Principado de" gives "Principado de Asturias" and
// "Asturias", and a closing "*" (a name in another language) is dropped.
std::vector<std::string> NameForms(const std::string& name) {
  std::string base = name, other;
  const std::size_t open = base.find(" [");
  if (open != std::string::npos) {
    const std::size_t close = base.find(']', open);
    if (close != std::string::npos) other = base.substr(open + 2, close - open - 2);
    base.erase(open);
  }
  while (!base.empty() && base.back() == '*') base.pop_back();
  std::vector<std::string> forms{base};
  const std::size_t comma = base.find(", ");
  if (comma != std::string::npos) {
    forms.push_back(base.substr(comma + 2) + " " + base.substr(0, comma));
    forms.push_back(base.substr(0, comma));
  }
  if (!other.empty()) forms.push_back(other);
  return forms;
}

int Distance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

double Similarity(const std::string& a, const std::string& b) {
  const std::size_t longest = std::max(a.size(), b.size());
  if (longest == 0) return 0;
  return 1.0 - static_cast<double>(Distance(a, b)) / static_cast<double>(longest);
}

// A text fit for one tab-separated field.
std::string Field(std::string s) {
  for (char& c : s) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

struct IsoSubdivision {
  std::string code;    // "QC"
  std::string name;    // UTF-8
  std::string parent;  // "IDF", empty for the top level
};

std::map<std::string, std::vector<IsoSubdivision>> ReadSubdivisions(const std::string& path) {
  std::map<std::string, std::vector<IsoSubdivision>> out;
  std::ifstream in(path);
  if (!in) return out;
  json doc;
  try {
    in >> doc;
  } catch (const std::exception&) {
    return out;
  }
  const auto list = doc.find("3166-2");
  if (list == doc.end() || !list->is_array()) return out;
  for (const json& s : *list) {
    if (!s.is_object() || !s.contains("code") || !s.contains("name")) continue;
    const std::string code = s["code"].get<std::string>();
    const std::size_t dash = code.find('-');
    if (dash == std::string::npos) continue;
    IsoSubdivision d;
    d.code = code.substr(dash + 1);
    d.name = s["name"].get<std::string>();
    if (s.contains("parent") && s["parent"].is_string()) {
      d.parent = s["parent"].get<std::string>();
      const std::size_t pd = d.parent.find('-');
      if (pd != std::string::npos) d.parent = d.parent.substr(pd + 1);
    }
    out[code.substr(0, dash)].push_back(d);
  }
  return out;
}

// zone.tab: the zones of each country by alpha-2 code, in file order.
std::map<std::string, std::vector<std::string>> ReadZoneTab(const std::string& path) {
  std::map<std::string, std::vector<std::string>> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string cc, coordinates, zone;
    std::getline(fields, cc, '\t');
    std::getline(fields, coordinates, '\t');
    std::getline(fields, zone, '\t');
    if (!cc.empty() && !zone.empty()) out[cc].push_back(zone);
  }
  return out;
}

}  // namespace

bool WriteSideTables(const SideTableInput& in, const std::string& directory, std::vector<std::string>* log,
                     std::string* error) {
  const xelw::DataSet& set = *in.set;
  const std::size_t countries = set.countries.size();
  std::vector<std::string> alpha2(countries);
  for (const auto& [cc, index] : *in.countryIndex) alpha2[index] = cc;
  for (const auto& [state, index] : *in.stateIndex) alpha2[index] = state == "PR" ? "PR" : "US";

  // IANA zone of each (zone, code, catalogue entry), the most used first.
  {
    const auto zoneTab = ReadZoneTab(in.zoneTab);
    std::map<std::tuple<int, int, int>, std::map<std::string, int>> uses;
    for (std::size_t c = 0; c < countries; ++c) {
      const auto& cities = set.countries[c].cities;
      for (std::size_t k = 0; k < cities.size(); ++k) {
        ++uses[{cities[k].zone, cities[k].timeTableCode, static_cast<int>(c)}][(*in.cityZone)[c][k]];
      }
    }
    xelw::SideTableWriter w(directory, xel::side_table_format::kZones, in.revision);
    if (!w.ok()) return *error = "cannot write " + w.path(), false;
    for (const auto& [key, zones] : uses) {
      std::vector<std::pair<int, std::string>> byUse;
      for (const auto& [zone, n] : zones) byUse.emplace_back(-n, zone);
      std::sort(byUse.begin(), byUse.end());
      for (const auto& [negativeUses, canonical] : byUse) {
        // The country's own name of the zone where it has one (places in
        // Luxembourg are in "Europe/Luxembourg", a link of Europe/Brussels).
        std::string shown = canonical;
        const auto own = zoneTab.find(alpha2[std::get<2>(key)]);
        if (own != zoneTab.end()) {
          for (const std::string& z : own->second) {
            if (in.tz->Canonical(z) == canonical) {
              shown = z;
              break;
            }
          }
        }
        w.Row(std::get<0>(key), std::get<1>(key), std::get<2>(key), shown, canonical, -negativeUses);
      }
    }
    if (!w.ok()) return *error = "cannot write " + w.path(), false;
  }

  // Abbreviations: per zone, eras in which each UTC offset has one
  // abbreviation; a new era starts where an offset takes another one.
  {
    std::set<std::string> zones;
    for (const auto& list : *in.cityZone) zones.insert(list.begin(), list.end());
    zones.insert(in.extraZones.begin(), in.extraZones.end());
    xelw::SideTableWriter w(directory, xel::side_table_format::kAbbreviations, in.revision);
    if (!w.ok()) {
      return *error = "cannot write " + w.path(), false;
    }
    int eras = 0;
    for (const std::string& zone : zones) {
      long long start = kFirstEra;
      std::map<int, std::string> era;
      auto flush = [&]() {
        for (const auto& [offset, abbreviation] : era) {
          w.Row(zone, start, offset, Field(abbreviation));
        }
        ++eras;
      };
      for (const Period& p : in.tz->Expand(zone, 2100)) {
        if (p.localMeanTime) continue;
        const auto it = era.find(p.utoff);
        if (it != era.end() && it->second != p.abbreviation) {
          flush();
          era.clear();
          start = p.start;
        }
        era[p.utoff] = p.abbreviation;
      }
      if (!era.empty()) flush();
    }
    log->push_back("side tables: " + std::to_string(zones.size()) + " zones, " + std::to_string(eras) +
                   " abbreviation eras");
    if (!w.ok()) return *error = "cannot write " + w.path(), false;
  }

  // Population ranks of places that share a name within their entry.
  {
    xelw::SideTableWriter w(directory, xel::side_table_format::kRanks, in.revision);
    if (!w.ok()) return *error = "cannot write " + w.path(), false;
    for (std::size_t c = 0; c < countries; ++c) {
      const auto& cities = set.countries[c].cities;
      const auto& pops = (*in.population)[c];
      for (std::size_t a = 0; a < cities.size();) {
        std::size_t b = a + 1;
        while (b < cities.size() && xel::CompareNamesIn(xel::CodePage::Ansi, cities[a].name.c_str(),
                                                        cities[b].name.c_str()) == 0) {
          ++b;
        }
        if (b - a > 1) {
          std::vector<std::size_t> order;
          for (std::size_t k = a; k < b; ++k) order.push_back(k);
          // The place the set's flags mark as found without a county comes
          // first (the most populous, main names before other names), then
          // main names before other names, each by population.
          auto isMain = [&](std::size_t k) { return in.mainName == nullptr || (*in.mainName)[c][k] != 0; };
          std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            const bool fx = cities[x].dupFlag == 1, fy = cities[y].dupFlag == 1;
            if (fx != fy) return fx;
            if (isMain(x) != isMain(y)) return isMain(x);
            return pops[x] > pops[y];
          });
          for (std::size_t r = 0; r < order.size(); ++r) {
            w.Row(c, order[r], r + 1, pops[order[r]]);
          }
        }
        a = b;
      }
    }
    if (!w.ok()) return *error = "cannot write " + w.path(), false;
  }

  // ISO 3166-2 subdivisions of each international entry, mapped to its
  // counties by name (subdivisions below the first level take the county of
  // their parent).
  {
    const auto iso = ReadSubdivisions(in.subdivisions);
    if (iso.empty()) log->push_back("side tables: no ISO 3166-2 subdivisions read from " + in.subdivisions);
    xelw::SideTableWriter w(directory, xel::side_table_format::kSubdivisions, in.revision);
    if (!w.ok()) {
      return *error = "cannot write " + w.path(), false;
    }
    std::map<std::string, std::vector<std::pair<int, std::string>>> countiesOf;  // alpha-2 -> (number, name)
    for (const auto& [key, number] : *in.countyNumber) {
      const auto name = in.admin1Names->find(key);
      if (name != in.admin1Names->end()) countiesOf[key.substr(0, 2)].emplace_back(number, name->second);
    }
    int mapped = 0, unmapped = 0;
    for (const auto& [cc, subdivisions] : iso) {
      int entry = -1;
      if (const auto ci = in.countryIndex->find(cc); ci != in.countryIndex->end()) entry = ci->second;
      if (const auto si = in.stateIndex->find(cc); cc == "PR" && si != in.stateIndex->end()) entry = si->second;
      const auto counties = countiesOf.find(cc);
      if (entry < 0 || counties == countiesOf.end()) continue;
      const auto& list = counties->second;
      std::vector<std::string> countyKeys;
      for (const auto& [number, name] : list) countyKeys.push_back(MatchKey(name));
      std::map<std::string, int> numberOf;  // subdivision code -> county number
      std::set<std::size_t> taken;
      auto isoKeys = [&](const IsoSubdivision& d) {
        std::vector<std::string> keys;
        for (const std::string& name : NameForms(d.name)) keys.push_back(MatchKey(name));
        const auto english = kIsoEnglishNames.find(cc + "-" + d.code);
        if (english != kIsoEnglishNames.end()) keys.push_back(MatchKey(english->second));
        return keys;
      };
      // Equal keys first (only where the key is unique on both sides), then
      // the closest names that choose each other; first-level subdivisions
      // before those inside them (the province of Madrid is not the
      // community of Madrid).
      auto exact = [&](bool inside) {
        for (const IsoSubdivision& d : subdivisions) {
          if (inside == d.parent.empty() || (inside && numberOf.count(d.parent) != 0)) continue;
          for (const std::string& key : isoKeys(d)) {
            if (key.empty() || numberOf.count(d.code) != 0) continue;
            std::vector<std::size_t> hits;
            for (std::size_t k = 0; k < list.size(); ++k) {
              if (countyKeys[k] == key) hits.push_back(k);
            }
            if (hits.size() == 1 && taken.count(hits[0]) == 0) {
              numberOf[d.code] = list[hits[0]].first;
              taken.insert(hits[0]);
            }
          }
        }
      };
      exact(false);
      for (bool progress = true; progress;) {
        progress = false;
        double best = 0.7;
        const IsoSubdivision* bestIso = nullptr;
        std::size_t bestCounty = 0;
        for (const IsoSubdivision& d : subdivisions) {
          if (!d.parent.empty() || numberOf.count(d.code) != 0) continue;
          for (const std::string& key : isoKeys(d)) {
            for (std::size_t k = 0; k < list.size(); ++k) {
              if (taken.count(k) != 0) continue;
              const double s = Similarity(key, countyKeys[k]);
              if (s > best) best = s, bestIso = &d, bestCounty = k;
            }
          }
        }
        if (bestIso != nullptr) {
          numberOf[bestIso->code] = list[bestCounty].first;
          taken.insert(bestCounty);
          progress = true;
        }
      }
      // A first-level subdivision no county is named after lies where its
      // namesake place lies: the most populous place of the country whose
      // main name it is, of kNamesakePopulation people or more (a
      // province's seat mostly bears its name). Such a
      // subdivision is a part of that county (Bến Tre, one of the provinces
      // merged into Vĩnh Long in 2025, in the county Vinh Long).
      std::set<std::string> byPlace;
      {
        std::map<std::string, std::pair<long long, int>> placeOf;  // key -> (population, county)
        bool wanted = false;
        for (const IsoSubdivision& d : subdivisions) wanted = wanted || (d.parent.empty() && numberOf.count(d.code) == 0);
        const auto& cities = set.countries[static_cast<std::size_t>(entry)].cities;
        for (std::size_t k = 0; wanted && k < cities.size(); ++k) {
          if (cities[k].county <= 0 || (in.mainName != nullptr && !(*in.mainName)[entry][k])) continue;
          const long long people = (*in.population)[entry][k];
          // A town, not a village that shares a region's name (a "Lappi" in
          // Satakunta is no part of Lapland).
          if (people < kNamesakePopulation) continue;
          auto& best = placeOf[MatchKey(xel::answers::Utf8From1252(cities[k].name))];
          if (best.second == 0 || people > best.first) best = {people, cities[k].county};
        }
        for (const IsoSubdivision& d : subdivisions) {
          if (!d.parent.empty() || numberOf.count(d.code) != 0) continue;
          for (const std::string& key : isoKeys(d)) {
            const auto it = placeOf.find(key);
            if (key.empty() || it == placeOf.end()) continue;
            numberOf[d.code] = it->second.second;
            byPlace.insert(d.code);
            std::string county = std::to_string(it->second.second);
            for (const auto& c : set.countries[static_cast<std::size_t>(entry)].counties) {
              if (c.number == it->second.second) county = "\"" + xel::answers::Utf8From1252(c.name) + "\"";
            }
            log->push_back("subdivision " + cc + "-" + d.code + " \"" + d.name + "\": no county of its name; " +
                           "a part of county " + county + ", where its namesake place lies");
            break;
          }
        }
      }
      // Subdivisions whose parent has no county may still name one.
      exact(true);
      for (const IsoSubdivision& d : subdivisions) {
        int level = 1;
        auto number = numberOf.find(d.code);
        // A subdivision inside a mapped one takes its county (up to two levels).
        for (std::string parent = d.parent; number == numberOf.end() && !parent.empty() && level < 3; ++level) {
          number = numberOf.find(parent);
          std::string next;
          for (const IsoSubdivision& p : subdivisions) {
            if (p.code == parent) next = p.parent;
          }
          parent = next;
        }
        if (number == numberOf.end()) {
          ++unmapped;
          log->push_back("subdivision " + cc + "-" + d.code + " \"" + d.name + "\": no county of the set");
          continue;
        }
        ++mapped;
        std::set<std::string> written;
        std::vector<std::string> names = NameForms(d.name);
        for (std::size_t f = 0, n = names.size(); f < n; ++f) {
          const std::string narrow = NarrowForm(names[f]);
          if (!narrow.empty()) names.push_back(narrow);
        }
        const int rowLevel = number->first == d.code && byPlace.count(d.code) == 0 ? 1 : 2;
        for (const std::string& form : names) {
          if (!written.insert(form).second) continue;
          w.Row(entry, number->second, d.code, Field(form), rowLevel);
        }
      }
    }
    log->push_back("side tables: " + std::to_string(mapped) + " ISO 3166-2 subdivisions mapped to counties, " +
                   std::to_string(unmapped) + " not");
    if (!w.ok()) return *error = "cannot write " + w.path(), false;
  }
  return true;
}

}  // namespace xelb
