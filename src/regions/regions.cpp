#include "regions/regions.h"

#include <algorithm>
#include <new>
#include <cstdint>

#include "formats/regions_format.h"
#include "loaders/side_tables.h"
#include "regions/region_table.h"
#include "state/side_table_data.h"
#include "state/zezuv_state.h"
#include "text/utf8_strings.h"
#include "world/world_fold.h"
#include "xelatlas.h"

namespace xel::regions {
namespace {

// Ranks of the hits of one key, lower first: the table's rows in their
// stored order, then subdivisions by their own names (the first level and
// the catalogue's divisions before the levels inside them), then
// first-level subdivisions by their ISO 3166-2 code.
constexpr std::uint32_t kRowRank = 0;
constexpr std::uint32_t kSubdivisionRank = 1u << 28;
constexpr std::uint32_t kCatalogueRank = kSubdivisionRank + (1u << 27);
constexpr std::uint32_t kInnerSubdivisionRank = 2u << 28;
constexpr std::uint32_t kCodeRank = 3u << 28;
// Shortest code matched: two-letter codes name many divisions worldwide.
constexpr std::size_t kShortestCode = 3;

std::uint64_t Hash(std::string_view key) {
  std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
  for (unsigned char c : key) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// The keys a name is indexed and looked up under: its fold and, where
// `bare` is set, the fold of the name without the words that name a
// division's kind ("County Wexford", "Seine-et-Marne department").
std::vector<std::string> KeysOf(std::string_view utf8, bool bare) {
  std::vector<std::string> keys;
  std::string key;
  if (world::FoldName(utf8, &key) && !key.empty()) keys.push_back(key);
  if (!bare) return keys;
  const std::string stripped = answers::DivisionKey(utf8);
  if (!stripped.empty() && world::FoldName(stripped, &key) && !key.empty() &&
      std::find(keys.begin(), keys.end(), key) == keys.end()) {
    keys.push_back(key);
  }
  return keys;
}

// Whether a row's kind may carry kind words ("Province of Posen"): the
// divisions; names of countries are folded as they stand.
bool DivisionKind(int kind) { return kind >= 3; }

// The first-level divisions of the catalogue's international entries, read
// from their county sections (so that a set without the regions and
// subdivisions tables still names them). GetCountyAtIndexA reads the
// selected entry's section; the selection is set for each entry and put
// back as it was (the city offset table is not touched).
std::vector<CatalogueDivision> ReadCatalogueDivisions() {
  ZezuvState& s = State();
  std::vector<CatalogueDivision> out;
  const std::int32_t selected = s.currentCountry;
  for (int entry = 0; entry < s.countryCount; ++entry) {
    if (s.countries[entry].fileKind != kInternationalFile) continue;
    s.currentCountry = entry;
    const int count = GetCountyCount();
    char name[kCityNameSize];
    for (int i = 0; i < count; ++i) {
      const int number = GetCountyAtIndexA(name, i);
      if (number <= 0 || name[0] == '\0') continue;
      out.push_back(CatalogueDivision{entry, number, answers::Utf8From1252(name)});
    }
  }
  s.currentCountry = selected;
  return out;
}

// The regions table of the loaded set, read and indexed on the first call
// after the load; null when no current-format set with side tables is
// loaded. Everything lives in the load's SideTableData, so nothing outlives
// its generation.
RegionTable* Live() {
  ZezuvState& s = State();
  if (s.countryCount == 0) return nullptr;
  // Parses the set's other side tables (the subdivisions) if not yet done.
  answers::CountSideTables();
  SideTableData* t = s.sideTables.get();
  if (t == nullptr || t->generation != s.loadGeneration) return nullptr;
  RegionTable& r = t->regions;
  if (r.indexed) return &r;
  try {
    if (!r.read) ReadRegionTable(&r, s.revisionDate, s.countryCount);
    r.index.clear();
    r.index.reserve(r.rows.size() + t->subdivisions.size() * 2);
    for (std::size_t k = 0; k < r.rows.size(); ++k) {
      for (const std::string& key : KeysOf(r.Text(r.rows[k].name), DivisionKind(r.rows[k].kind))) {
        r.index.push_back(IndexedName{Hash(key), kRowRank + static_cast<std::uint32_t>(k),
                                      static_cast<std::uint32_t>(k), NameSource::kRow});
      }
    }
    for (std::size_t k = 0; k < t->subdivisions.size(); ++k) {
      const Subdivision& d = t->subdivisions[k];
      const std::uint32_t at = static_cast<std::uint32_t>(k);
      const std::uint32_t rank = (d.level == 1 ? kSubdivisionRank : kInnerSubdivisionRank) + at;
      for (const std::string& key : KeysOf(d.name, true)) {
        r.index.push_back(IndexedName{Hash(key), rank, at, NameSource::kSubdivision});
      }
      if (d.level == 1 && d.code.size() >= kShortestCode) {
        std::string code;
        if (world::FoldName(d.code, &code) && !code.empty()) {
          r.index.push_back(IndexedName{Hash(code), kCodeRank + at, at, NameSource::kSubdivision});
        }
      }
    }
    r.divisions = ReadCatalogueDivisions();
    for (std::size_t k = 0; k < r.divisions.size(); ++k) {
      const std::uint32_t at = static_cast<std::uint32_t>(k);
      for (const std::string& key : KeysOf(r.divisions[k].name, true)) {
        r.index.push_back(IndexedName{Hash(key), kCatalogueRank + at, at, NameSource::kCatalogue});
      }
    }
    std::sort(r.index.begin(), r.index.end(), [](const IndexedName& a, const IndexedName& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.rank < b.rank;
    });
  } catch (const std::bad_alloc&) {
    // Without memory the regions are left out; Resolve answers nothing.
    r.rows = {};
    r.text = {};
    r.divisions = {};
    r.index = {};
  }
  r.indexed = true;
  return &r;
}

// Whether a hit's name folds to one of the keys (two keys may share a hash).
bool HitHasKey(const RegionTable& r, const SideTableData& t, const IndexedName& hit,
               const std::vector<std::string>& keys) {
  std::vector<std::string> own;
  if (hit.source == NameSource::kSubdivision) {
    const Subdivision& d = t.subdivisions[hit.at];
    own = KeysOf(d.name, true);
    std::string code;
    if (world::FoldName(d.code, &code) && !code.empty()) own.push_back(code);
  } else if (hit.source == NameSource::kCatalogue) {
    own = KeysOf(r.divisions[hit.at].name, true);
  } else {
    const RegionRow& row = r.rows[hit.at];
    own = KeysOf(r.Text(row.name), DivisionKind(row.kind));
  }
  for (const std::string& k : own) {
    if (std::find(keys.begin(), keys.end(), k) != keys.end()) return true;
  }
  return false;
}

}  // namespace

std::vector<RegionTarget> Resolve(std::string_view partUtf8) {
  std::vector<RegionTarget> out;
  // A text that is not UTF-8 names nothing (its bytes are not guessed at).
  if (!answers::IsUtf8(partUtf8)) return out;
  try {
    RegionTable* r = Live();
    if (r == nullptr) return out;
    const ZezuvState& s = State();
    const SideTableData& t = *s.sideTables;
    const std::vector<std::string> keys = KeysOf(partUtf8, true);
    std::vector<IndexedName> hits;
    for (const std::string& key : keys) {
      const std::uint64_t h = Hash(key);
      auto it = std::lower_bound(r->index.begin(), r->index.end(), h,
                                 [](const IndexedName& a, std::uint64_t v) { return a.hash < v; });
      for (; it != r->index.end() && it->hash == h; ++it) hits.push_back(*it);
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const IndexedName& a, const IndexedName& b) { return a.rank < b.rank; });
    for (const IndexedName& hit : hits) {
      if (!HitHasKey(*r, t, hit, keys)) continue;
      RegionTarget target;
      if (hit.source == NameSource::kSubdivision) {
        const Subdivision& d = t.subdivisions[hit.at];
        target.entry = d.country;
        target.county = d.county;
        target.named = d.name;
        target.kind = "division";
        target.source = "ISO 3166-2 " + d.code;
      } else if (hit.source == NameSource::kCatalogue) {
        const CatalogueDivision& d = r->divisions[hit.at];
        target.entry = d.entry;
        target.county = d.county;
        target.named = d.name;
        target.kind = "division";
        target.source = "the catalogue's divisions";
      } else {
        const RegionRow& row = r->rows[hit.at];
        target.entry = row.entry;
        target.county = row.county;
        target.fromYear = row.fromYear;
        target.toYear = row.toYear;
        target.named = std::string(r->Text(row.named));
        target.kind = std::string(regions_format::kKinds[row.kind]);
        target.source = std::string(r->Text(row.source));
      }
      // The catalogue may have shrunk since the table was read (never
      // below the load's own entries), but a bound costs nothing.
      if (target.entry < 0 || target.entry >= s.countryCount) continue;
      // Each entry and county once, with its first (best) hit: a place is
      // looked up in it once, whichever names led there.
      const bool seen = std::any_of(out.begin(), out.end(), [&](const RegionTarget& o) {
        return o.entry == target.entry && o.county == target.county;
      });
      if (!seen) out.push_back(std::move(target));
    }
  } catch (const std::bad_alloc&) {
    out.clear();
  }
  return out;
}

RegionCounts CountRegions() {
  RegionCounts c;
  if (const RegionTable* r = Live()) {
    c.rows = static_cast<int>(r->rows.size());
    c.damaged = r->damaged;
  }
  return c;
}

}  // namespace xel::regions
