#include "regions/regions.h"

#include <algorithm>
#include <new>
#include <tuple>

#include "loaders/side_tables.h"
#include "regions/region_table.h"
#include "state/side_table_data.h"
#include "state/zezuv_state.h"
#include "text/utf8_strings.h"
#include "world/world_fold.h"

namespace xel::regions {
namespace {

// Ranks of the hits of one key, lower first: the table's rows in their
// stored order, then subdivisions by their own names (the first level
// before the levels inside it), then first-level subdivisions by their
// ISO 3166-2 code.
constexpr int kRowRank = 0;
constexpr int kSubdivisionRank = 1 << 24;
constexpr int kInnerSubdivisionRank = 2 << 24;
constexpr int kCodeRank = 3 << 24;
// Shortest code matched: two-letter codes name many divisions worldwide.
constexpr std::size_t kShortestCode = 3;

// The keys a name is indexed and looked up under: its fold, and the fold of
// the name without the words that name a division's kind ("County
// Wexford", "Seine-et-Marne department").
std::vector<std::string> KeysOf(std::string_view utf8) {
  std::vector<std::string> keys;
  std::string key;
  if (world::FoldName(utf8, &key) && !key.empty()) keys.push_back(key);
  const std::string bare = answers::DivisionKey(utf8);
  if (!bare.empty() && world::FoldName(bare, &key) && !key.empty() &&
      std::find(keys.begin(), keys.end(), key) == keys.end()) {
    keys.push_back(key);
  }
  return keys;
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
    r.byKey.clear();
    for (std::size_t k = 0; k < r.rows.size(); ++k) {
      for (const std::string& key : KeysOf(r.rows[k].name)) {
        r.byKey[key].push_back(IndexedName{false, kRowRank + static_cast<int>(k), k});
      }
    }
    for (std::size_t k = 0; k < t->subdivisions.size(); ++k) {
      const Subdivision& d = t->subdivisions[k];
      const int rank = (d.level == 1 ? kSubdivisionRank : kInnerSubdivisionRank) + static_cast<int>(k);
      for (const std::string& key : KeysOf(d.name)) r.byKey[key].push_back(IndexedName{true, rank, k});
      if (d.level == 1 && d.code.size() >= kShortestCode) {
        std::string code;
        if (world::FoldName(d.code, &code) && !code.empty()) {
          r.byKey[code].push_back(IndexedName{true, kCodeRank + static_cast<int>(k), k});
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // Without memory the regions are left out; Resolve answers nothing.
    r.rows = {};
    r.byKey = {};
  }
  r.indexed = true;
  return &r;
}

}  // namespace

std::vector<RegionTarget> Resolve(std::string_view partUtf8) {
  std::vector<RegionTarget> out;
  try {
    RegionTable* r = Live();
    if (r == nullptr) return out;
    const ZezuvState& s = State();
    const SideTableData& t = *s.sideTables;
    std::vector<IndexedName> hits;
    for (const std::string& key : KeysOf(partUtf8)) {
      const auto found = r->byKey.find(key);
      if (found != r->byKey.end()) hits.insert(hits.end(), found->second.begin(), found->second.end());
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const IndexedName& a, const IndexedName& b) { return a.rank < b.rank; });
    for (const IndexedName& hit : hits) {
      RegionTarget target;
      if (hit.subdivision) {
        const Subdivision& d = t.subdivisions[hit.at];
        target.entry = d.country;
        target.county = d.county;
        target.named = d.name;
        target.kind = "division";
        target.source = "ISO 3166-2 " + d.code;
      } else {
        const RegionRow& row = r->rows[hit.at];
        target.entry = row.entry;
        target.county = row.county;
        target.fromYear = row.fromYear;
        target.toYear = row.toYear;
        target.named = row.named;
        target.kind = row.kind;
        target.source = row.source;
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
