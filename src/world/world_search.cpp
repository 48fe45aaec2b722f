#include "world/world_search.h"

#include <algorithm>
#include <unordered_map>

#include "world/world_fold.h"
#include "world/world_index.h"

namespace xel::world {
namespace {

// Ranges larger than this are served by walking the entries in population
// order instead of scanning the range (a short prefix matches many names,
// and the most populous come up within the first few thousand).
constexpr std::size_t kScanLimit = 4096;

WorldMatch MatchOf(const WorldIndex& index, std::size_t entry, int distance) {
  const IndexEntry& e = index.entries[entry];
  const IndexPlace& p = index.places[e.place];
  const bool otherScript = e.kind == world_index_format::kOtherScript;
  return WorldMatch{p.country,  p.mainCity,   otherScript ? p.mainCity : static_cast<int>(e.reference),
                    static_cast<int>(e.kind), distance, p.population,
                    otherScript ? index.OtherScriptName(entry) : std::string_view()};
}

// The first entry whose key is not below text, and the first whose key
// does not begin with it.
std::pair<std::size_t, std::size_t> PrefixRange(const WorldIndex& index, std::string_view text) {
  std::size_t lo = 0, hi = index.entries.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (index.Key(mid) < text) lo = mid + 1;
    else hi = mid;
  }
  const std::size_t first = lo;
  hi = index.entries.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (index.Key(mid).substr(0, text.size()) == text) lo = mid + 1;
    else hi = mid;
  }
  return {first, lo};
}

std::vector<WorldMatch> Cut(std::vector<WorldMatch> all, int limit, int* total) {
  if (total != nullptr) *total = static_cast<int>(all.size());
  all.resize(std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::max(limit, 0))));
  return all;
}

long long Weight(const WorldMatch& m) {
  return m.kind == 0 ? m.population * 10 : m.population;
}

std::vector<std::uint32_t> Characters(std::string_view text) {
  std::vector<std::uint32_t> out;
  std::size_t at = 0;
  while (at < text.size()) out.push_back(static_cast<std::uint32_t>(DecodeCharacter(text, &at)));
  return out;
}

}  // namespace

int EditDistance(std::string_view a, std::string_view b) {
  const std::vector<std::uint32_t> x = Characters(a), y = Characters(b);
  const std::size_t n = x.size(), m = y.size();
  std::vector<int> prev2(m + 1), prev(m + 1), row(m + 1);
  for (std::size_t j = 0; j <= m; ++j) prev[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= m; ++j) {
      int d = std::min({prev[j] + 1, row[j - 1] + 1, prev[j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) d = std::min(d, prev2[j - 2] + 1);
      row[j] = d;
    }
    std::swap(prev2, prev);
    std::swap(prev, row);
  }
  return static_cast<int>(prev[m]);
}

std::vector<WorldMatch> FindExact(std::string_view utf8, int country, int limit, int* total) {
  if (total != nullptr) *total = 0;
  const WorldIndex* index = CurrentWorldIndex();
  std::string key;
  if (index == nullptr || !FoldName(utf8, &key) || key.empty()) return {};
  auto [lo, hi] = PrefixRange(*index, key);
  std::vector<WorldMatch> all;
  std::unordered_map<std::uint32_t, std::size_t> seen;  // place -> position in all
  for (std::size_t i = lo; i < hi && index->Key(i).size() == key.size(); ++i) {
    const WorldMatch m = MatchOf(*index, i, 0);
    if (country >= 0 && m.country != country) continue;
    const auto [it, fresh] = seen.emplace(index->entries[i].place, all.size());
    if (fresh) all.push_back(m);
    else if (m.kind < all[it->second].kind) all[it->second] = m;  // its main name rather than another
  }
  std::stable_sort(all.begin(), all.end(), [](const WorldMatch& a, const WorldMatch& b) {
    return Weight(a) > Weight(b);
  });
  return Cut(std::move(all), limit, total);
}

std::vector<WorldMatch> Complete(std::string_view utf8, int country, int limit, int* total) {
  if (total != nullptr) *total = 0;
  const WorldIndex* index = CurrentWorldIndex();
  std::string key;
  if (index == nullptr || !FoldName(utf8, &key) || key.empty()) return {};
  auto [lo, hi] = PrefixRange(*index, key);
  std::vector<WorldMatch> whole, rest;
  std::unordered_map<std::uint32_t, char> seen;
  auto take = [&](std::size_t i) {
    const WorldMatch m = MatchOf(*index, i, 0);
    if (country >= 0 && m.country != country) return;
    if (!seen.emplace(index->entries[i].place, 1).second) return;
    (index->Key(i).size() == key.size() ? whole : rest).push_back(m);
  };
  // Names equal to the text come first in the range, most populous first.
  std::size_t i = lo;
  for (; i < hi && index->Key(i).size() == key.size(); ++i) take(i);
  const std::size_t wanted = static_cast<std::size_t>(std::max(limit, 0));
  if (hi - i <= kScanLimit || country >= 0) {
    for (; i < hi; ++i) take(i);
    std::stable_sort(rest.begin(), rest.end(),
                     [](const WorldMatch& a, const WorldMatch& b) { return a.population > b.population; });
  } else {
    const std::size_t from = i;
    for (std::uint32_t e : index->byPopulation) {
      if (e < from || e >= hi) continue;
      take(e);
      // Stopped early: the total then counts the places found so far.
      if (whole.size() + rest.size() >= wanted) break;
    }
  }
  whole.insert(whole.end(), rest.begin(), rest.end());
  return Cut(std::move(whole), limit, total);
}

std::vector<WorldMatch> Suggest(std::string_view utf8, int country, int limit, int* total) {
  if (total != nullptr) *total = 0;
  const WorldIndex* index = CurrentWorldIndex();
  std::string key;
  if (index == nullptr || !FoldName(utf8, &key) || key.empty()) return {};
  const std::vector<std::uint32_t> q = Characters(key);
  const int most = q.size() <= 4 ? 1 : 2;
  // Walk the sorted keys as a trie of bytes: a run of keys sharing a prefix
  // is one node, whose rows of the edit table (over bytes) are computed
  // once. A byte edit bound of twice the character bound keeps every key
  // within `most` characters (a character is at most 4 bytes but an edit of
  // a non-ASCII letter touches 2 bytes in the scripts of place names); each
  // key reached is then checked in characters.
  const int byteBound = most * (key.size() == q.size() ? 1 : 2);
  const std::size_t n = key.size();
  struct Frame {
    std::vector<int> row;
  };
  std::vector<Frame> rows(kMaxKeyBytes + 2, Frame{std::vector<int>(n + 1)});
  for (std::size_t j = 0; j <= n; ++j) rows[0].row[j] = static_cast<int>(j);
  std::vector<WorldMatch> all;
  std::unordered_map<std::uint32_t, std::size_t> seen;
  std::string path;  // bytes of the node at each depth
  // Recursion over [lo, hi), keys sharing `depth` bytes.
  auto visit = [&](auto&& self, std::size_t lo, std::size_t hi, std::size_t depth) -> void {
    std::size_t i = lo;
    // Keys ending here.
    while (i < hi && index->Key(i).size() == depth) {
      if (rows[depth].row[n] <= byteBound) {
        const int d = EditDistance(key, index->Key(i));
        if (d <= most) {
          const WorldMatch m = MatchOf(*index, i, d);
          if (country < 0 || m.country == country) {
            const auto [it, fresh] = seen.emplace(index->entries[i].place, all.size());
            if (fresh) all.push_back(m);
            else if (d < all[it->second].distance || (d == all[it->second].distance && m.kind < all[it->second].kind)) {
              all[it->second] = m;  // the place through its closest name, its main name between equals
            }
          }
        }
      }
      ++i;
    }
    if (depth + 1 >= rows.size()) return;
    while (i < hi) {
      const unsigned char c = static_cast<unsigned char>(index->Key(i)[depth]);
      // The end of the run of keys with byte c at depth.
      std::size_t a = i, b = hi;
      while (a < b) {
        const std::size_t mid = a + (b - a) / 2;
        if (static_cast<unsigned char>(index->Key(mid)[depth]) <= c) a = mid + 1;
        else b = mid;
      }
      const std::size_t end = a;
      const std::vector<int>& up = rows[depth].row;
      std::vector<int>& row = rows[depth + 1].row;
      path.resize(depth + 1);
      path[depth] = static_cast<char>(c);
      row[0] = static_cast<int>(depth + 1);
      int best = row[0];
      for (std::size_t j = 1; j <= n; ++j) {
        int d = std::min({up[j] + 1, row[j - 1] + 1,
                          up[j - 1] + (static_cast<unsigned char>(key[j - 1]) == c ? 0 : 1)});
        if (depth >= 1 && j > 1 && static_cast<unsigned char>(key[j - 2]) == c &&
            key[j - 1] == path[depth - 1]) {
          d = std::min(d, rows[depth - 1].row[j - 2] + 1);
        }
        row[j] = d;
        best = std::min(best, d);
      }
      if (best <= byteBound) self(self, i, end, depth + 1);
      i = end;
    }
  };
  visit(visit, 0, index->entries.size(), 0);
  // Between equal distances the weight of FindExact: a place reached only
  // through another name counts a tenth of its people.
  std::stable_sort(all.begin(), all.end(), [](const WorldMatch& a, const WorldMatch& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return Weight(a) > Weight(b);
  });
  return Cut(std::move(all), limit, total);
}

}  // namespace xel::world
