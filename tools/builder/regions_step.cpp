#include "regions_step.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "formats/regions_format.h"
#include "text/utf8_strings.h"
#include "world/world_fold.h"
#include "writer/side_table_writer.h"

namespace xelb {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
namespace format = xel::regions_format;

// A target of a row: a catalogue entry and a county number (-1: the whole entry).
struct Target {
  int entry = -1;
  int county = -1;
  bool operator<(const Target& o) const { return std::tie(entry, county) < std::tie(o.entry, o.county); }
  bool operator==(const Target& o) const { return entry == o.entry && county == o.county; }
};

// One territory to write: its names (the first is the English one), kind,
// targets, years and source.
struct Territory {
  std::string id;
  std::string kind;
  std::vector<std::string> names;
  std::vector<Target> targets;
  int from = 0, to = 0;
  std::string source;
};

std::string Fold(const std::string& utf8) {
  std::string key;
  return xel::world::FoldName(utf8, &key) ? key : std::string();
}

// A text fit for one field of the table: no tab or line end, cut at a
// character boundary to limit bytes.
std::string Field(std::string s, std::size_t limit) {
  for (char& c : s) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  if (s.size() > limit) {
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
  }
  return s;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, separator)) {
    const std::size_t a = item.find_first_not_of(' ');
    const std::size_t b = item.find_last_not_of(' ');
    if (a != std::string::npos) out.push_back(item.substr(a, b - a + 1));
  }
  return out;
}

std::uint32_t Word(const std::string& b, std::size_t at, bool big) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
  return big ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
             : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
}

// The (original, translation) pairs of a GNU gettext catalogue (.mo); empty
// when it cannot be read. Plural forms keep their first form; the header
// entry (an empty original) is left out.
std::vector<std::pair<std::string, std::string>> ReadMo(const fs::path& path) {
  std::vector<std::pair<std::string, std::string>> out;
  std::ifstream in(path, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 20) return out;
  const std::uint32_t magic = Word(b, 0, false);
  if (magic != 0x950412deU && magic != 0xde120495U) return out;
  const bool big = magic == 0xde120495U;
  const std::uint64_t n = Word(b, 8, big), originals = Word(b, 12, big), translations = Word(b, 16, big);
  if (originals + n * 8 > b.size() || translations + n * 8 > b.size()) return out;
  auto text = [&](std::uint64_t table, std::uint64_t k, std::string* s) {
    const std::uint64_t length = Word(b, table + k * 8, big), at = Word(b, table + k * 8 + 4, big);
    if (at + length > b.size()) return false;
    *s = b.substr(at, length);
    const std::size_t nul = s->find('\0');
    if (nul != std::string::npos) s->resize(nul);
    return true;
  };
  for (std::uint64_t k = 0; k < n; ++k) {
    std::string original, translation;
    if (!text(originals, k, &original) || !text(translations, k, &translation)) continue;
    if (original.empty() || translation.empty()) continue;
    out.emplace_back(original, translation);
  }
  return out;
}

json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  if (!in) return json();
  try {
    json doc;
    in >> doc;
    return doc;
  } catch (const std::exception&) {
    return json();
  }
}

std::string Str(const json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The ISO names a record gives: "Korea, Republic of" also as "Republic of
// Korea"; "Burma, Socialist Republic of the Union of" as "Burma" and
// "Socialist Republic of the Union of Burma"; "USSR, Union of Soviet
// Socialist Republics" as both parts.
std::vector<std::string> IsoNameForms(const std::string& name) {
  std::vector<std::string> forms{name};
  const std::size_t comma = name.find(", ");
  if (comma == std::string::npos) return forms;
  const std::string head = name.substr(0, comma), tail = name.substr(comma + 2);
  forms.push_back(head);
  if (tail.size() >= 3 && tail.compare(tail.size() - 3, 3, " of") == 0) {
    forms.push_back(tail + " " + head);
  } else {
    forms.push_back(tail);
  }
  return forms;
}

// What the builder knows of the set's catalogue and divisions.
struct SetIndex {
  std::map<std::string, int> entryOfAlpha2;             // "DE" -> entry; "US-CT" -> the state's entry
  std::map<std::string, Target> subdivisionOfCode;      // "FR-77" -> (France, Île-de-France)
  std::map<std::string, std::vector<std::string>> isoNamesOfCode;  // "DE-BY" -> {"Bayern"}
  std::map<std::string, std::string> isoParentOfCode;              // "FR-16" -> "FR-NAQ"
  std::map<std::string, std::set<int>> catalogueKeys;   // folded catalogue names -> entries
  std::map<std::string, std::set<Target>> divisionKeys;  // folded division names -> targets
  std::vector<std::map<int, std::string>> countyNames;  // per entry: number -> UTF-8 name
  std::vector<std::map<int, long long>> placesInCounty;  // per entry: county -> main-name places
  std::vector<long long> placesInEntry;
};

long long PlacesOf(const SetIndex& s, const Target& t) {
  if (t.county < 0) return s.placesInEntry[static_cast<std::size_t>(t.entry)];
  const auto& m = s.placesInCounty[static_cast<std::size_t>(t.entry)];
  const auto it = m.find(t.county);
  return it == m.end() ? 0 : it->second;
}

// Reads the subdivisions table just written ("xelsubd.txt": catalogue
// index, county, code, name, level) into the codes' counties.
void ReadWrittenSubdivisions(const std::string& directory, const std::map<int, std::string>& alpha2OfEntry,
                             SetIndex* s) {
  std::ifstream in(directory + "/xelsubd.txt");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const auto f = Split(line, '\t');
    if (f.size() != 5) continue;
    const int entry = std::stoi(f[0]), county = std::stoi(f[1]);
    const auto cc = alpha2OfEntry.find(entry);
    if (cc == alpha2OfEntry.end()) continue;
    s->subdivisionOfCode.emplace(cc->second + "-" + f[2], Target{entry, county});
    const std::string key = Fold(f[3]);
    if (!key.empty()) s->divisionKeys[key].insert(Target{entry, county});
  }
}

SetIndex IndexSet(const RegionsStepInput& in, const std::string& directory) {
  SetIndex s;
  const xelw::DataSet& set = *in.set;
  const std::size_t n = set.countries.size();
  std::map<int, std::string> alpha2OfEntry;
  for (const auto& [cc, entry] : *in.countryIndex) {
    s.entryOfAlpha2[cc] = entry;
    alpha2OfEntry[entry] = cc;
  }
  for (const auto& [state, entry] : *in.stateIndex) {
    s.entryOfAlpha2["US-" + state] = entry;
    if (state == "PR") {
      s.entryOfAlpha2["PR"] = entry;
      alpha2OfEntry[entry] = "PR";
    }
  }
  s.countyNames.resize(n);
  s.placesInCounty.resize(n);
  s.placesInEntry.assign(n, 0);
  for (std::size_t c = 0; c < n; ++c) {
    const xelw::Country& country = set.countries[c];
    s.catalogueKeys[Fold(xel::answers::Utf8From1252(country.name))].insert(static_cast<int>(c));
    s.catalogueKeys[Fold(xel::answers::Utf8From1252(country.abbrev))].insert(static_cast<int>(c));
    for (const xelw::County& k : country.counties) {
      s.countyNames[c][k.number] = xel::answers::Utf8From1252(k.name);
    }
    for (std::size_t k = 0; k < country.cities.size(); ++k) {
      if (in.mainName != nullptr && (*in.mainName)[c][k] == 0) continue;
      ++s.placesInEntry[c];
      if (country.cities[k].county != 0) ++s.placesInCounty[c][country.cities[k].county];
    }
    // First-level divisions of international entries are divisions by
    // their set names; US counties are not (a county is read within its state).
    if (country.source == xelw::Source::International) {
      for (const xelw::County& k : country.counties) {
        const std::string key = Fold(xel::answers::Utf8From1252(k.name));
        if (!key.empty()) s.divisionKeys[key].insert(Target{static_cast<int>(c), k.number});
      }
    }
  }
  for (const xelw::Alternate& a : set.alternates) {
    s.catalogueKeys[Fold(xel::answers::Utf8From1252(a.name))].insert(a.country);
    s.catalogueKeys[Fold(xel::answers::Utf8From1252(a.abbrev))].insert(a.country);
  }
  s.catalogueKeys.erase(std::string());
  ReadWrittenSubdivisions(directory, alpha2OfEntry, &s);
  const json iso2 = ReadJson(fs::path(in.isoJson) / "iso_3166-2.json");
  if (iso2.contains("3166-2") && iso2["3166-2"].is_array()) {
    for (const json& d : iso2["3166-2"]) {
      s.isoNamesOfCode[Str(d, "code")].push_back(Str(d, "name"));
      // The parent is given without its country ("NAQ" for FR-NAQ).
      const std::string code = Str(d, "code"), parent = Str(d, "parent");
      const std::size_t dash = code.find('-');
      if (!parent.empty() && dash != std::string::npos) {
        s.isoParentOfCode[code] = parent.find('-') == std::string::npos ? code.substr(0, dash + 1) + parent : parent;
      }
    }
  }
  return s;
}

// The targets of a successor code of the historic table: "DE" (a country
// of the set), "GB-ENG" (an ISO 3166-2 subdivision: its county), "US-CT"
// (a US state), "US-CT/Fairfield" or "GB/England" (a county of the entry
// by its set name). False when the set holds none of it.
bool ResolveSuccessor(const SetIndex& s, const std::string& code, Target* out) {
  const std::size_t slash = code.find('/');
  const std::string head = code.substr(0, slash);
  if (slash != std::string::npos) {
    const auto e = s.entryOfAlpha2.find(head);
    if (e == s.entryOfAlpha2.end()) return false;
    const std::string wanted = xel::answers::DivisionKey(code.substr(slash + 1));
    for (const auto& [number, name] : s.countyNames[static_cast<std::size_t>(e->second)]) {
      if (xel::answers::DivisionKey(name) == wanted) return *out = Target{e->second, number}, true;
    }
    return false;
  }
  if (const auto e = s.entryOfAlpha2.find(head); e != s.entryOfAlpha2.end()) {
    return *out = Target{e->second, -1}, true;
  }
  if (const auto d = s.subdivisionOfCode.find(head); d != s.subdivisionOfCode.end()) {
    return *out = d->second, true;
  }
  return false;
}

int Year(const std::string& text) {
  if (text.empty() || text == "-") return 0;
  return std::stoi(text.substr(0, 5));
}

// The historic table: one territory a line, tab-separated: id, kind,
// names (";"), successors (";"), from, to, source; "#" begins a comment
// line. An id of ISO 3166-3 (its alpha-4 code, "SUHH") completes that
// withdrawn country's record. Rows with a field missing are reported.
bool ReadHistoricTable(const std::string& path, std::vector<std::vector<std::string>>* rows, std::string* error) {
  std::ifstream in(path);
  if (!in) return *error = "cannot read " + path, false;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    std::size_t i = 0;
    while (true) {
      const std::size_t j = line.find('\t', i);
      f.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
      if (j == std::string::npos) break;
      i = j + 1;
    }
    if (f.size() != 7 || f[0].empty() || f[2].empty() || f[3].empty() || f[6].empty()) {
      return *error = path + ":" + std::to_string(number) + ": a row needs 7 fields", false;
    }
    const bool known = std::any_of(std::begin(format::kKinds), std::end(format::kKinds),
                                   [&](std::string_view k) { return k == f[1]; });
    if (!known) return *error = path + ":" + std::to_string(number) + ": unknown kind " + f[1], false;
    rows->push_back(std::move(f));
  }
  return true;
}

// The languages that give a name, for its source: the first few, then how
// many more.
std::string Languages(const std::set<std::string>& languages) {
  constexpr std::size_t kShown = 6;
  std::string list;
  std::size_t shown = 0;
  for (const std::string& l : languages) {
    if (shown == kShown) break;
    list += (list.empty() ? "" : " ") + l;
    ++shown;
  }
  if (languages.size() > kShown) list += " +" + std::to_string(languages.size() - kShown);
  return list;
}

}  // namespace

bool WriteRegionsTable(const RegionsStepInput& in, const std::string& directory, std::vector<std::string>* log,
                       RegionsStepCounts* counts, std::string* error) {
  SetIndex s = IndexSet(in, directory);
  std::vector<Territory> territories;

  // Withdrawn countries (ISO 3166-3), completed by the historic table's rows
  // of their alpha-4 codes, then every other row of the historic table.
  std::vector<std::vector<std::string>> historic;
  if (!ReadHistoricTable(in.historicTable, &historic, error)) return false;
  std::map<std::string, const std::vector<std::string>*> historicById;
  for (const auto& row : historic) historicById[row[0]] = &row;
  auto addSuccessors = [&](Territory* t, const std::vector<std::string>& codes) {
    for (const std::string& code : codes) {
      Target target;
      if (!ResolveSuccessor(s, code, &target)) {
        log->push_back("region \"" + t->names[0] + "\": successor " + code + " not in the set");
        continue;
      }
      if (std::find(t->targets.begin(), t->targets.end(), target) == t->targets.end()) t->targets.push_back(target);
    }
  };
  std::set<std::string> usedIds;
  const json iso3 = ReadJson(fs::path(in.isoJson) / "iso_3166-3.json");
  if (iso3.contains("3166-3") && iso3["3166-3"].is_array()) {
    for (const json& w : iso3["3166-3"]) {
      const std::string alpha4 = Str(w, "alpha_4"), name = Str(w, "name");
      if (alpha4.size() != 4 || name.empty()) continue;
      Territory t;
      t.id = alpha4;
      t.kind = "former country";
      const auto own = historicById.find(alpha4);
      if (own != historicById.end()) {
        usedIds.insert(alpha4);
        t.names = Split((*own->second)[2], ';');
      }
      for (const std::string& form : IsoNameForms(name)) t.names.push_back(form);
      const std::string withdrawn = Str(w, "withdrawal_date");
      t.to = withdrawn.size() >= 4 ? std::stoi(withdrawn.substr(0, 4)) : 0;
      t.source = "iso-codes ISO 3166-3 " + alpha4;
      if (own != historicById.end()) {
        // The historic table names the successors where the code does not
        // ("HH": divided) or adds to them, and may give the years.
        addSuccessors(&t, Split((*own->second)[3], ';'));
        if (!(*own->second)[4].empty()) t.from = Year((*own->second)[4]);
        if (!(*own->second)[5].empty()) t.to = Year((*own->second)[5]);
        t.source += "; " + (*own->second)[6];
      } else {
        // The last two letters of the alpha-4 code name the successor;
        // "HH" (divided) and codes no longer assigned name none.
        const std::string successor = alpha4.substr(2);
        if (successor == "AA") {
          addSuccessors(&t, {alpha4.substr(0, 2)});
        } else if (successor != "HH" && successor != "XX") {
          addSuccessors(&t, {successor});
        }
      }
      if (t.targets.empty()) {
        log->push_back("region \"" + t.names[0] + "\" (ISO 3166-3 " + alpha4 + "): no successor in the set, left out");
        continue;
      }
      territories.push_back(std::move(t));
    }
  }
  for (const auto& row : historic) {
    if (usedIds.count(row[0]) != 0) continue;
    Territory t;
    t.id = row[0];
    t.kind = row[1];
    t.names = Split(row[2], ';');
    t.from = Year(row[4]);
    t.to = Year(row[5]);
    t.source = row[6];
    addSuccessors(&t, Split(row[3], ';'));
    if (t.targets.empty()) {
      log->push_back("region \"" + t.names[0] + "\": no successor in the set, left out");
      continue;
    }
    territories.push_back(std::move(t));
  }

  // A division of the historic table whose id is an ISO 3166-2 code that
  // the subdivisions table left without a county gives it its county, and
  // the subdivisions inside it (a région's départements) take it too.
  {
    std::map<std::string, Target> lent;
    for (const Territory& t : territories) {
      if (t.kind == "division" && s.isoNamesOfCode.count(t.id) != 0 && !t.targets.empty() &&
          s.subdivisionOfCode.count(t.id) == 0) {
        lent[t.id] = t.targets[0];
        s.subdivisionOfCode[t.id] = t.targets[0];
      }
    }
    for (const auto& [code, names] : s.isoNamesOfCode) {
      const auto parent = s.isoParentOfCode.find(code);
      if (parent == s.isoParentOfCode.end() || s.subdivisionOfCode.count(code) != 0) continue;
      const auto target = lent.find(parent->second);
      if (target == lent.end()) continue;
      s.subdivisionOfCode[code] = target->second;
      Territory t;
      t.id = code;
      t.kind = "division";
      for (const std::string& name : names) {
        std::string base = name.substr(0, name.find(" ["));
        for (const std::string& form : IsoNameForms(base)) t.names.push_back(form);
      }
      t.targets = {target->second};
      t.source = "iso-codes ISO 3166-2 " + code + " (in " + parent->second + ")";
      territories.push_back(std::move(t));
    }
  }

  // Countries and divisions in other languages: each folded name with the
  // territories that bear it and the languages that give it.
  struct Candidate {
    std::string spelling;             // the first spelling met
    std::set<Target> targets;
    std::set<std::string> languages;  // "de", "npm:de"
    std::string named;                // the English name of the first target
    bool division = false;
  };
  std::map<std::string, Candidate> candidates;
  auto offer = [&](const std::string& spelling, const Target& target, const std::string& named,
                   const std::string& language, bool division) {
    const std::string key = Fold(spelling);
    if (key.empty()) return;
    Candidate& c = candidates[key];
    if (c.spelling.empty()) c.spelling = spelling, c.named = named, c.division = division;
    c.targets.insert(target);
    c.languages.insert(language);
  };
  std::map<std::string, std::vector<std::pair<Target, std::string>>> countryOfIsoName;  // English ISO name -> country
  const json iso1 = ReadJson(fs::path(in.isoJson) / "iso_3166-1.json");
  if (iso1.contains("3166-1") && iso1["3166-1"].is_array()) {
    for (const json& c : iso1["3166-1"]) {
      const auto e = s.entryOfAlpha2.find(Str(c, "alpha_2"));
      if (e == s.entryOfAlpha2.end()) continue;
      const std::string named = xel::answers::Utf8From1252(in.set->countries[static_cast<std::size_t>(e->second)].name);
      for (const char* field : {"name", "official_name", "common_name"}) {
        const std::string n = Str(c, field);
        if (!n.empty()) countryOfIsoName[n].emplace_back(Target{e->second, -1}, named);
      }
    }
  }
  std::map<std::string, std::vector<std::pair<Target, std::string>>> divisionOfIsoName;
  for (const auto& [code, names] : s.isoNamesOfCode) {
    const auto d = s.subdivisionOfCode.find(code);
    if (d == s.subdivisionOfCode.end()) continue;
    const auto& countyNames = s.countyNames[static_cast<std::size_t>(d->second.entry)];
    const auto shown = countyNames.find(d->second.county);
    if (shown == countyNames.end()) continue;
    for (const std::string& n : names) divisionOfIsoName[n].emplace_back(d->second, shown->second);
  }
  std::error_code ec;
  std::vector<fs::path> languageDirs;
  for (const auto& dir : fs::directory_iterator(in.locales, ec)) languageDirs.push_back(dir.path());
  std::sort(languageDirs.begin(), languageDirs.end());
  int moFiles = 0;
  for (const fs::path& dir : languageDirs) {
    const std::string language = dir.filename().string();
    for (const auto& [domain, table, division] :
         {std::make_tuple("iso_3166-1.mo", &countryOfIsoName, false),
          std::make_tuple("iso_3166-2.mo", &divisionOfIsoName, true)}) {
      const auto pairs = ReadMo(dir / "LC_MESSAGES" / domain);
      if (!pairs.empty()) ++moFiles;
      for (const auto& [original, translation] : pairs) {
        const auto it = table->find(original);
        if (it == table->end()) continue;
        for (const auto& [target, named] : it->second) {
          for (const std::string& form : IsoNameForms(translation)) offer(form, target, named, language, division);
        }
      }
    }
  }
  int npmFiles = 0;
  if (!in.countryNames.empty()) {
    std::vector<fs::path> files;
    for (const auto& f : fs::directory_iterator(in.countryNames, ec)) {
      if (f.path().extension() == ".json") files.push_back(f.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const json doc = ReadJson(file);
      if (!doc.contains("countries") || !doc["countries"].is_object()) continue;
      ++npmFiles;
      const std::string language = "npm:" + file.stem().string();
      for (const auto& [alpha2, value] : doc["countries"].items()) {
        const auto e = s.entryOfAlpha2.find(alpha2);
        if (e == s.entryOfAlpha2.end()) continue;
        const std::string named =
            xel::answers::Utf8From1252(in.set->countries[static_cast<std::size_t>(e->second)].name);
        std::vector<std::string> names;
        if (value.is_string()) names.push_back(value.get<std::string>());
        if (value.is_array()) {
          for (const json& v : value) {
            if (v.is_string()) names.push_back(v.get<std::string>());
          }
        }
        for (const std::string& n : names) offer(n, Target{e->second, -1}, named, language, false);
      }
    }
  }
  // The territories' own names take precedence: a translation that is also
  // the name of a historic territory is that territory's.
  std::map<std::string, std::set<Target>> territoryKeys;
  for (const Territory& t : territories) {
    for (const std::string& n : t.names) territoryKeys[Fold(n)].insert(t.targets.begin(), t.targets.end());
  }
  std::vector<Territory> translations;
  for (const auto& [key, c] : candidates) {
    // Names of a country and of divisions inside it name the country (the
    // Croatian "Alžir" is Algeria and its capital's province).
    Target first = *c.targets.begin();
    const bool oneEntry = std::all_of(c.targets.begin(), c.targets.end(),
                                      [&](const Target& t) { return t.entry == first.entry; });
    const bool wholeEntry = std::any_of(c.targets.begin(), c.targets.end(), [](const Target& t) { return t.county < 0; });
    const std::size_t targetCount = oneEntry && wholeEntry ? 1 : c.targets.size();
    if (oneEntry && wholeEntry) first.county = -1;
    const std::string firstName = xel::answers::Utf8From1252(in.set->countries[static_cast<std::size_t>(first.entry)].name);
    std::string clash;
    if (targetCount > 1) {
      clash = "names " + std::to_string(targetCount) + " territories";
    } else if (const auto cat = s.catalogueKeys.find(key); cat != s.catalogueKeys.end()) {
      // A name of the catalogue entry that holds the territory: understood
      // without the table. The name of another entry: a clash.
      if (cat->second.count(first.entry) != 0) continue;
      clash = "is the catalogue's name of " +
              xel::answers::Utf8From1252(in.set->countries[static_cast<std::size_t>(*cat->second.begin())].name);
    } else if (const auto d = s.divisionKeys.find(key); d != s.divisionKeys.end()) {
      for (const Target& t : d->second) {
        // A division of the country itself, or the division itself, is no clash.
        if (t == first || (first.county < 0 && t.entry == first.entry)) continue;
        clash = "is the name of a division of " +
                xel::answers::Utf8From1252(in.set->countries[static_cast<std::size_t>(t.entry)].name);
        break;
      }
      // A division's own name in the set: nothing to add.
      if (clash.empty() && c.division) continue;
    }
    if (clash.empty()) {
      if (const auto h = territoryKeys.find(key); h != territoryKeys.end()) {
        if (h->second == std::set<Target>{first}) continue;  // the territory's own row says it
        clash = "is the name of a historic territory";
      }
    }
    if (!clash.empty()) {
      ++counts->collisions;
      log->push_back("region translation \"" + c.spelling + "\" of " + firstName + " (" + Languages(c.languages) +
                     ") left out: it " + clash);
      continue;
    }
    Territory t;
    t.kind = "translation";
    t.names = {c.spelling};
    t.targets = {first};
    t.source = std::string(c.division ? "iso-codes ISO 3166-2" : "iso-codes ISO 3166-1") + " (" +
               Languages(c.languages) + ")";
    // Keep the English name of the territory with the row.
    t.id = c.named;
    translations.push_back(std::move(t));
    ++counts->translations;
  }

  // Write: the territories in the historic table's order (the former
  // countries of ISO 3166-3 first), then the translations, then the set's
  // divisions under their English names.
  xelw::SideTableWriter w(directory, format::kRegions, in.revision);
  if (!w.ok()) return *error = "cannot write " + w.path(), false;
  auto write = [&](const std::string& name, const std::string& named, const std::string& kind, const Target& t,
                   int from, int to, const std::string& source) {
    const std::string n = Field(name, format::kMaxNameBytes), e = Field(named, format::kMaxNameBytes);
    if (Fold(n).empty() || e.empty()) return;
    w.Row(n, e, kind, t.entry, t.county, from, to, Field(source, format::kMaxSourceBytes));
    ++counts->rows;
  };
  for (const Territory& t : territories) {
    long long places = 0;
    for (const Target& target : t.targets) places += PlacesOf(s, target);
    std::set<std::string> written;
    for (const std::string& name : t.names) {
      if (!written.insert(Fold(name)).second) continue;
      for (const Target& target : t.targets) write(name, t.names[0], t.kind, target, t.from, t.to, t.source);
    }
    ++counts->territories;
    if (places == 0) ++counts->withoutPlaces;
    log->push_back("region \"" + t.names[0] + "\" (" + t.kind + "): " + std::to_string(t.targets.size()) +
                   " targets, " + std::to_string(places) + " places" + (places == 0 ? ", covers no place" : ""));
  }
  for (const Territory& t : translations) write(t.names[0], t.id, t.kind, t.targets[0], 0, 0, t.source);
  for (std::size_t c = 0; c < in.set->countries.size(); ++c) {
    if (in.set->countries[c].source != xelw::Source::International) continue;
    for (const auto& [number, name] : s.countyNames[c]) {
      write(name, name, "division", Target{static_cast<int>(c), number}, 0, 0, "the set's divisions (GeoNames admin1)");
    }
  }
  log->push_back("regions: " + std::to_string(counts->rows) + " rows, " + std::to_string(counts->territories) +
                 " former countries and historic territories (" + std::to_string(counts->withoutPlaces) +
                 " covering no place), " + std::to_string(counts->translations) + " translations from " +
                 std::to_string(moFiles) + " iso-codes catalogues and " + std::to_string(npmFiles) +
                 " i18n-iso-countries languages, " + std::to_string(counts->collisions) +
                 " translations left out as names of other territories");
  if (!w.ok()) return *error = "cannot write " + w.path(), false;
  return true;
}

}  // namespace xelb
