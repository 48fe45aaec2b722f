// A name in every writing system the bundled set's names use finds its
// place: each name of the world index (the records' names and the names in
// other scripts only the index holds) is given the ISO 15924 script of its
// first letter by the Unicode data (Scripts.txt, with the codes of
// PropertyValueAliases.txt); for every script the name of its most populous
// place is looked up worldwide and must list that place, matched by that
// name. Every script met must be one iso-codes' iso_15924.json lists.
//
//   every_script_found DATA_DIR ISO_15924_JSON SCRIPTS_TXT PROPERTY_VALUE_ALIASES_TXT
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "world/world_fold.h"
#include "world/world_index.h"
#include "xelatlas_c.h"

namespace {

struct Range {
  int first, last;
  std::string script;  // the long name, as Scripts.txt writes it
};

std::string Trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<Range> ReadScripts(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::vector<Range> out;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    const auto semi = line.find(';');
    if (semi == std::string::npos) continue;
    const std::string points = Trim(line.substr(0, semi));
    const auto dots = points.find("..");
    const int first = std::stoi(points.substr(0, dots), nullptr, 16);
    const int last = dots == std::string::npos ? first : std::stoi(points.substr(dots + 2), nullptr, 16);
    out.push_back(Range{first, last, Trim(line.substr(semi + 1))});
  }
  std::sort(out.begin(), out.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  return out;
}

// Long script names to their four-letter codes ("sc ; Cyrl ; Cyrillic").
std::map<std::string, std::string> ReadCodes(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::map<std::string, std::string> out;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream fields(line.substr(0, line.find('#')));
    for (std::string part; std::getline(fields, part, ';');) f.push_back(Trim(part));
    if (f.size() >= 3 && f[0] == "sc") out[f[2]] = f[1];
  }
  return out;
}

// The "alpha_4" values of iso_15924.json.
std::set<std::string> ReadIso(const std::string& file) {
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> out;
  const std::string key = "\"alpha_4\"";
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const auto open = text.find('"', text.find(':', at) + 1);
    const auto close = text.find('"', open + 1);
    if (open != std::string::npos && close != std::string::npos) out.insert(text.substr(open + 1, close - open - 1));
  }
  return out;
}

std::string ScriptOf(const std::string& name, const std::vector<Range>& ranges) {
  std::size_t at = 0;
  while (at < name.size()) {
    const int c = xel::world::DecodeCharacter(name, &at);
    auto it = std::upper_bound(ranges.begin(), ranges.end(), c, [](int v, const Range& r) { return v < r.first; });
    if (it == ranges.begin()) continue;
    --it;
    if (c > it->last || it->script == "Common" || it->script == "Inherited") continue;
    return it->script;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: every_script_found DATA_DIR ISO_15924_JSON SCRIPTS_TXT PROPERTY_VALUE_ALIASES_TXT\n");
    return 2;
  }
  std::string dir = argv[1];
  if (dir.back() != '/') dir += '/';
  const std::set<std::string> iso = ReadIso(argv[2]);
  const std::vector<Range> ranges = ReadScripts(argv[3]);
  const std::map<std::string, std::string> codes = ReadCodes(argv[4]);
  if (iso.empty() || ranges.empty() || codes.empty()) {
    std::fprintf(stderr, "cannot read the script lists\n");
    return 2;
  }
  if (xel_set_paths(dir.c_str(), "") <= 0) {
    std::fprintf(stderr, "no data set in %s\n", dir.c_str());
    return 2;
  }
  const xel::world::WorldIndex* index = xel::world::CurrentWorldIndex();
  if (index == nullptr || !index->fromFile) {
    std::fprintf(stderr, "the set has no world index file\n");
    return 2;
  }
  struct Pick {
    std::string name;
    xel::world::IndexPlace place;
  };
  std::map<std::string, Pick> byScript;  // ISO code -> the name of its most populous place
  int failures = 0;
  for (std::size_t e = 0; e < index->EntryCount(); ++e) {
    const xel::world::IndexEntry entry = index->Entry(e);
    const xel::world::IndexPlace place = index->Place(entry.place);
    std::string name(index->OtherScriptName(e));
    if (name.empty()) {
      XelPlace record{};
      record.size = sizeof record;
      if (xel_place_at(place.country, static_cast<int>(entry.reference), &record) != 0) continue;
      name = record.city;
    }
    const std::string script = ScriptOf(name, ranges);
    if (script.empty()) continue;
    const auto code = codes.find(script);
    if (code == codes.end() || iso.count(code->second) == 0) {
      std::printf("%s: script %s is not an ISO 15924 code\n", name.c_str(), script.c_str());
      ++failures;
      continue;
    }
    auto [it, fresh] = byScript.emplace(code->second, Pick{name, place});
    if (!fresh && place.population > it->second.place.population) it->second = Pick{name, place};
  }
  for (const auto& [code, pick] : byScript) {
    std::vector<XelWorldMatch> out(1000);
    for (auto& m : out) m.size = sizeof m;
    const int total = xel_world_find(pick.name.c_str(), nullptr, out.data(), static_cast<int>(out.size()));
    bool found = false;
    for (int i = 0; i < total && i < static_cast<int>(out.size()); ++i) {
      if (out[i].place.countryIndex == pick.place.country && out[i].place.cityIndex == pick.place.mainCity) {
        // Matched by that name, or by one that folds alike (a main name then wins).
        std::string a, b;
        xel::world::FoldName(pick.name, &a);
        xel::world::FoldName(out[i].matchedName, &b);
        found = a == b;
        break;
      }
    }
    XelPlace place{};
    place.size = sizeof place;
    xel_place_at(pick.place.country, pick.place.mainCity, &place);
    std::printf("%s %-28s %s, %s: %s\n", code.c_str(), pick.name.c_str(), place.city, place.countryAbbreviation,
                found ? "found" : "NOT FOUND by that name");
    if (!found) ++failures;
  }
  std::printf("%zu scripts in the set's names; %d failures\n", byScript.size(), failures);
  return failures == 0 && !byScript.empty() ? 0 : 1;
}
