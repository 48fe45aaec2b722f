#include "world/world_search.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "world/world_fold.h"
#include "world/world_index.h"

namespace xel::world {
namespace {

// Ranges larger than this are served by walking the entries in population
// order instead of scanning the range (a short prefix matches many names,
// and the most populous come up within the first few thousand).
constexpr std::size_t kScanLimit = 256;
// Ranges up to this are served by choosing the most populous of their
// entries (one sequential pass over the entries' populations).
constexpr std::size_t kSelectLimit = 32768;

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
  } else if (hi - i <= kSelectLimit) {
    // The most populous names of the range chosen from the entries'
    // populations alone, then taken best first until the limit is met (the
    // total then counts the places taken so far).
    thread_local std::vector<std::pair<std::uint32_t, std::uint32_t>> ranked;  // (population, entry)
    ranked.clear();
    for (std::size_t e = i; e < hi; ++e) ranked.emplace_back(index->entryPopulation[e], static_cast<std::uint32_t>(e));
    auto better = [](const std::pair<std::uint32_t, std::uint32_t>& a, const std::pair<std::uint32_t, std::uint32_t>& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    std::size_t sorted = std::min(ranked.size(), wanted * 4 + 16);
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<long>(sorted), ranked.end(), better);
    for (std::size_t r = 0; r < ranked.size() && whole.size() + rest.size() < wanted; ++r) {
      if (r == sorted) {  // more places repeat than foreseen: order the rest too
        std::sort(ranked.begin() + static_cast<long>(r), ranked.end(), better);
        sorted = ranked.size();
      }
      take(ranked[r].second);
    }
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
  // Keys within `bound` byte edits are found by two walks over the keys of
  // each length that can be near enough. An alignment of a key with the
  // text spends e1 edits before the text's middle byte h and the rest after
  // it; the lesser part is at most half the bound. The first walk reads
  // keys and text forwards and refuses more than half the bound before h;
  // the second reads both backwards (the keys in their backward order) and
  // refuses more than half the bound after h. Each walk treats its order of
  // keys as a trie of bytes without building one: a key shares its lcp
  // bytes with the one before, whose rows of the edit table stay valid for
  // them; at depth d of a key of L bytes a cell j ends no nearer than its
  // value plus |(L - d) - (n - j)|, and when no cell can end within the
  // bound the keys sharing those bytes are skipped by scanning the lcp
  // bytes. A byte bound of twice the character bound keeps every key within
  // `most` characters (a character is at most 4 bytes but an edit of a
  // non-ASCII letter touches 2 bytes in the scripts of place names); each key
  // reached is then checked in characters, once for a run of equal keys.
  const int byteBound = most * (key.size() == q.size() ? 1 : 2);
  const int half = byteBound / 2;
  constexpr int kRefused = 1 << 20;
  const std::size_t n = key.size();
  const std::size_t width = n + 1;
  thread_local std::vector<int> rowsStore;  // rows[d]: the edit row after d bytes of the key
  rowsStore.assign((kMaxKeyBytes + 2) * width, 0);
  int* rows = rowsStore.data();
  std::vector<WorldMatch> all;
  std::unordered_map<std::uint32_t, std::size_t> seen;
  const std::size_t shortest = n > static_cast<std::size_t>(byteBound) ? n - byteBound : 1;
  const std::size_t longest = std::min<std::size_t>(n + byteBound, kMaxKeyBytes);
  const std::string reversedKey(key.rbegin(), key.rend());
  for (int backwards = 0; backwards < 2; ++backwards) {
    const std::string& text = backwards ? reversedKey : key;
    // Cells before `split` may hold at most `half` edits.
    const std::size_t split = backwards ? n - n / 2 : n / 2;
    const std::vector<std::uint32_t>& order = backwards ? index->byLengthReversed : index->byLength;
    const std::vector<std::uint8_t>& lcp = backwards ? index->lengthLcpReversed : index->lengthLcp;
    for (std::size_t j = 0; j <= n; ++j) rows[j] = j < split && static_cast<int>(j) > half ? kRefused : static_cast<int>(j);
    for (std::size_t length = shortest; length <= longest; ++length) {
      const std::size_t from = index->lengthStart[length], to = index->lengthStart[length + 1];
      std::size_t computed = 0;  // rows[1..computed] belong to the current path
      unsigned char path[kMaxKeyBytes + 1];  // its bytes
      std::string_view lastKey;
      int lastDistance = -1;
      bool lastReached = false;  // the key before passed the walk
      const std::vector<std::uint8_t>& branch = index->branchByte[backwards];
      for (std::size_t p = from; p < to;) {
        const std::uint32_t entry = order[p];
        std::size_t depth = std::min<std::size_t>(p == from ? 0 : lcp[p], computed);
        // The row of each byte; the first is the branch byte, read without the key.
        std::string_view k;
        bool pruned = false;
        if (p != from && depth == length) {
          pruned = !lastReached;  // the same key as the one before
          if (pruned) depth = computed;
        }
        for (; !pruned && depth < length; ++depth) {
          unsigned char c;
          if (k.empty() && depth == (p == from ? 0 : static_cast<std::size_t>(lcp[p]))) {
            c = branch[p];
          } else {
            if (k.empty()) k = index->Key(entry);
            c = static_cast<unsigned char>(backwards ? k[k.size() - 1 - depth] : k[depth]);
          }
          path[depth] = c;
          const int* up = rows + depth * width;
          int* row = rows + (depth + 1) * width;
          row[0] = split > 0 && static_cast<int>(depth + 1) > half ? kRefused : static_cast<int>(depth + 1);
          // Left of the key after this byte: length - depth - 1; of the text after cell j: n - j.
          const long left = static_cast<long>(length) - static_cast<long>(depth) - 1;
          int best = row[0] + static_cast<int>(std::labs(left - static_cast<long>(n)));
          for (std::size_t j = 1; j <= n; ++j) {
            int d = std::min({up[j] + 1, row[j - 1] + 1,
                              up[j - 1] + (static_cast<unsigned char>(text[j - 1]) == c ? 0 : 1)});
            if (depth >= 1 && j > 1 && static_cast<unsigned char>(text[j - 2]) == c &&
                static_cast<unsigned char>(text[j - 1]) == path[depth - 1]) {
              d = std::min(d, rows[(depth - 1) * width + j - 2] + 1);
            }
            if (j < split && d > half) d = kRefused;
            row[j] = d;
            best = std::min(best, d + static_cast<int>(std::labs(left - static_cast<long>(n - j))));
          }
          if (best > byteBound) {
            pruned = true;
            break;
          }
        }
        if (pruned) {
          lastReached = false;
          // Every key of this length sharing these depth + 1 bytes is as far: skip them.
          // The run ends at the first position whose lcp is at most depth;
          // whole blocks whose least lcp is above it are passed at once.
          computed = depth;
          const std::vector<std::uint8_t>& min64 = index->lcpMin64[backwards];
          const std::vector<std::uint8_t>& min4096 = index->lcpMin4096[backwards];
          std::size_t next = p + 1;
          while (next < to) {
            if (next % 4096 == 0 && next + 4096 <= to && min4096[next / 4096] > depth) {
              next += 4096;
            } else if (next % 64 == 0 && next + 64 <= to && min64[next / 64] > depth) {
              next += 64;
            } else if (lcp[next] > depth) {
              ++next;
            } else {
              break;
            }
          }
          p = next;
          continue;
        }
        computed = length;
        lastReached = rows[length * width + n] <= byteBound;
        if (lastReached) {
          if (k.empty()) k = index->Key(entry);
          if (k != lastKey) {
            lastKey = k;
            lastDistance = EditDistance(key, k);
          }
          const int d = lastDistance;
          if (d <= most) {
            const WorldMatch m = MatchOf(*index, entry, d);
            if (country < 0 || m.country == country) {
              const auto [it, fresh] = seen.emplace(index->entries[entry].place, all.size());
              if (fresh) all.push_back(m);
              else if (d < all[it->second].distance ||
                       (d == all[it->second].distance && m.kind < all[it->second].kind)) {
                all[it->second] = m;  // the place through its closest name, its main name between equals
              }
            }
          }
        }
        ++p;
      }
    }
  }
  // Between equal distances the weight of FindExact: a place reached only
  // through another name counts a tenth of its people.
  std::stable_sort(all.begin(), all.end(), [](const WorldMatch& a, const WorldMatch& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return Weight(a) > Weight(b);
  });
  return Cut(std::move(all), limit, total);
}

}  // namespace xel::world
