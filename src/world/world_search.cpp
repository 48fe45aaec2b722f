#include "world/world_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "state/zezuv_state.h"
#include "text/utf8_strings.h"
#include "world/world_fold.h"
#include "world/world_index.h"
#include "xelatlas.h"

namespace xel::world {
namespace {

// Ranges larger than this are served by choosing their most populous
// entries instead of taking every one (a short prefix matches many names).
constexpr std::size_t kScanLimit = 256;
// Ranges longer than this first take the set's most populous entries that
// fall in them (world_index_format.h's top section).
constexpr std::size_t kSelectLimit = 2048;

WorldMatch MatchOf(const WorldIndex& index, std::size_t entry, int distance) {
  const IndexEntry e = index.Entry(entry);
  const IndexPlace p = index.Place(e.place);
  const bool otherScript = e.kind == world_index_format::kOtherScript;
  return WorldMatch{p.country,  p.mainCity,   otherScript ? p.mainCity : static_cast<int>(e.reference),
                    static_cast<int>(e.kind), distance, p.population, 0,
                    otherScript ? index.OtherScriptName(entry) : std::string_view(), e.place};
}

// The first entry whose key is not below text, and the first whose key
// does not begin with it.
std::pair<std::size_t, std::size_t> PrefixRange(const WorldIndex& index, std::string_view text) {
  // The samples of the entries' first 8 bytes narrow both searches to the
  // entries between two samples: an entry whose 8 bytes are below the
  // text's is below the text, one whose 8 bytes are above the text's
  // (padded with 0xFF for a shorter text) does not begin with it.
  const std::vector<std::uint64_t>& samples = index.KeySamples();
  const std::size_t stride = WorldIndex::kSampleStride, count = index.EntryCount();
  const std::uint64_t low = KeyPrefix8(text);
  std::uint64_t high = low;
  for (std::size_t i = text.size(); i < 8; ++i) high |= std::uint64_t{0xFF} << (8 * (7 - i));
  auto window = [&](std::uint64_t below, std::uint64_t above) {
    const std::size_t a = static_cast<std::size_t>(std::lower_bound(samples.begin(), samples.end(), below) - samples.begin());
    const std::size_t b = static_cast<std::size_t>(std::upper_bound(samples.begin(), samples.end(), above) - samples.begin());
    return std::make_pair(a == 0 ? 0 : (a - 1) * stride, std::min(count, b * stride));
  };
  auto [lo, hi] = window(low, low);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (index.Key(mid) < text) lo = mid + 1;
    else hi = mid;
  }
  const std::size_t first = lo;
  hi = std::max(first, window(high, high).second);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (index.Key(mid).substr(0, text.size()) == text) lo = mid + 1;
    else hi = mid;
  }
  return {first, lo};
}

// The places a search has taken: a short list searched in turn, and a
// table of open addressing as well once it grows (a range scanned whole
// may take many), emptied by the next search without freeing it.
class SeenPlaces {
 public:
  void Clear() {
    list_.clear();
    if (used_ > 0) std::fill(table_.begin(), table_.end(), 0u);
    used_ = 0;
  }
  bool Contains(std::uint32_t place) const {
    if (list_.size() < kListed) return std::find(list_.begin(), list_.end(), place) != list_.end();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = (place * 2654435761u) & mask;; at = (at + 1) & mask) {
      if (table_[at] == place + 1) return true;
      if (table_[at] == 0) return false;
    }
  }
  // False when the place was taken already.
  bool Insert(std::uint32_t place) {
    if (list_.size() < kListed) {
      if (std::find(list_.begin(), list_.end(), place) != list_.end()) return false;
      list_.push_back(place);
      if (list_.size() == kListed) {
        for (const std::uint32_t p : list_) Put(p);
      }
      return true;
    }
    return Put(place);
  }

 private:
  static constexpr std::size_t kListed = 64;
  // Slots hold place + 1 (0 empty); at most half of them used.
  bool Put(std::uint32_t place) {
    if (2 * (used_ + 1) > table_.size()) Grow();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = (place * 2654435761u) & mask;; at = (at + 1) & mask) {
      if (table_[at] == place + 1) return false;
      if (table_[at] == 0) {
        table_[at] = place + 1;
        ++used_;
        return true;
      }
    }
  }
  void Grow() {
    std::vector<std::uint32_t> old(std::max<std::size_t>(table_.size() * 2, 256), 0u);
    old.swap(table_);
    used_ = 0;
    for (const std::uint32_t v : old) {
      if (v != 0) Put(v - 1);
    }
  }
  std::vector<std::uint32_t> list_;
  std::vector<std::uint32_t> table_;
  std::size_t used_ = 0;
};

// The thread's set, emptied (its buffers kept between searches).
SeenPlaces& FreshSeenPlaces() {
  thread_local SeenPlaces seen;
  seen.Clear();
  return seen;
}

// The thread's lists of the entries a completion took (their buffers kept
// between searches).
std::vector<std::uint32_t>& TakenWhole() {
  thread_local std::vector<std::uint32_t> taken;
  return taken;
}
std::vector<std::uint32_t>& TakenRest() {
  thread_local std::vector<std::uint32_t> taken;
  return taken;
}

std::vector<WorldMatch> Cut(std::vector<WorldMatch> all, int limit, int* total) {
  if (total != nullptr) *total = static_cast<int>(all.size());
  all.resize(std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::max(limit, 0))));
  return all;
}

long long Weight(const WorldMatch& m) {
  return m.kind == 0 ? m.population * 10 : m.population;
}

void Characters(std::string_view text, std::vector<std::uint32_t>* out) {
  out->clear();
  std::size_t at = 0;
  while (at < text.size()) out->push_back(static_cast<std::uint32_t>(DecodeCharacter(text, &at)));
}

// Whether two letters a-z lie next to each other on a QWERTY keyboard (in
// one row, or in rows next to each other where the keys overlap, the
// rows shifted as on the keyboard). Other characters have no neighbours.
bool NeighbourKeys(std::uint32_t a, std::uint32_t b) {
  static const char* const kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // Each row starts a quarter, then three quarters of a key to the right of the one above.
  static constexpr double kShift[] = {0.0, 0.25, 0.75};
  auto where = [](std::uint32_t c, int* row, double* x) {
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; kRows[r][k] != '\0'; ++k) {
        if (static_cast<std::uint32_t>(kRows[r][k]) == c) {
          *row = r;
          *x = kShift[r] + k;
          return true;
        }
      }
    }
    return false;
  };
  int ra = 0, rb = 0;
  double xa = 0, xb = 0;
  if (a == b || !where(a, &ra, &xa) || !where(b, &rb, &xb)) return false;
  if (ra == rb) return std::abs(xa - xb) < 1.5;
  return std::abs(ra - rb) == 1 && std::abs(xa - xb) < 1.0;
}

// How likely the one edit that turns the key's characters into the typed
// ones is as a slip of typing, against a letter left out (1). A noisy-
// channel view: what counts is how likely this very edit is, so a kind of
// slip that can take many forms at a place weighs each form less.
//   a letter left out, a letter doubled, two neighbours swapped       1
//   a doubled letter typed once ("Goda" for "Godda")                  2
//   a letter replaced by a key next to it (one of about 5)         1/4
//   a letter added next to a letter whose key it neighbours        1/4
//   any other replaced or added letter (one of about 25)          1/20
// and half of that where the edit changes the name's first letter
// (people seldom get a name's first letter wrong).
double SlipOf(const std::vector<std::uint32_t>& typed, std::string_view key) {
  thread_local std::vector<std::uint32_t> c;
  Characters(key, &c);
  const std::vector<std::uint32_t>& q = typed;
  std::size_t i = 0;
  while (i < q.size() && i < c.size() && q[i] == c[i]) ++i;
  double likelihood;
  if (q.size() + 1 == c.size()) {  // c[i] left out
    const bool repeated = (i > 0 && c[i] == c[i - 1]) || (i + 1 < c.size() && c[i] == c[i + 1]);
    likelihood = repeated ? 2.0 : 1.0;
  } else if (q.size() == c.size() + 1) {  // q[i] added
    const bool doubled = (i > 0 && q[i] == q[i - 1]) || (i + 1 < q.size() && q[i] == q[i + 1]);
    const bool neighbour = (i > 0 && NeighbourKeys(q[i], q[i - 1])) || (i + 1 < q.size() && NeighbourKeys(q[i], q[i + 1]));
    likelihood = doubled ? 1.0 : neighbour ? 0.25 : 0.05;
  } else if (i + 1 < q.size() && q[i] == c[i + 1] && q[i + 1] == c[i]) {  // neighbours swapped
    likelihood = 1.0;
  } else {  // c[i] replaced by q[i]
    likelihood = i < q.size() && i < c.size() && NeighbourKeys(q[i], c[i]) ? 0.25 : 0.05;
  }
  return i == 0 ? likelihood / 2 : likelihood;
}

// A Latin letter in lower case, for the letters with accents of Latin-1
// and Latin Extended-A (other characters as they are).
std::uint32_t LowerLatin(std::uint32_t c) {
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
  if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && (c & 1) != 0) return c + 1;
  return c;
}

// The letters with accents of a text (in lower case): the characters
// beyond ASCII that fold to ASCII letters ("é", "ø", "ł"), into *out.
void AccentedLetters(std::string_view text, std::vector<std::uint32_t>* out) {
  out->clear();
  std::string folded;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t from = at;
    const int c = DecodeCharacter(text, &at);
    if (c < 0x80 || at <= from) continue;
    if (!FoldName(text.substr(from, at - from), &folded) || folded.empty()) continue;
    const bool latin = std::all_of(folded.begin(), folded.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
    if (latin) out->push_back(LowerLatin(static_cast<std::uint32_t>(c)));
  }
}

// Whether a name holds every one of the letters (as AccentedLetters gives them).
bool HoldsLetters(std::string_view name, const std::vector<std::uint32_t>& letters) {
  thread_local std::vector<std::uint32_t> own;
  Characters(name, &own);
  for (std::uint32_t& c : own) c = LowerLatin(c);
  return std::all_of(letters.begin(), letters.end(),
                     [](std::uint32_t l) { return std::find(own.begin(), own.end(), l) != own.end(); });
}

}  // namespace

int EditDistance(std::string_view a, std::string_view b) {
  // Buffers of the thread, kept between calls: the typo search verifies
  // many keys per query.
  thread_local std::vector<std::uint32_t> x, y;
  thread_local std::vector<int> prev2, prev, row;
  Characters(a, &x);
  Characters(b, &y);
  const std::size_t n = x.size(), m = y.size();
  prev2.assign(m + 1, 0);
  prev.assign(m + 1, 0);
  row.assign(m + 1, 0);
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
    const auto [it, fresh] = seen.emplace(index->EntryPlace(i), all.size());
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
  // The places taken, each through the entry that took it, in the order
  // of the answer: those whose name is the whole text, then the others.
  // Only the entries of the places given are turned into matches.
  std::vector<std::uint32_t>& whole = TakenWhole();
  std::vector<std::uint32_t>& rest = TakenRest();
  whole.clear();
  rest.clear();
  SeenPlaces& seen = FreshSeenPlaces();
  // Keys are pooled once: an entry's name is the whole text when its key
  // offset is that of the text's own key; those entries come first in the
  // range, and no other entry has that offset.
  const bool exact = lo < hi && index->Key(lo).size() == key.size();
  const std::uint32_t exactOffset = exact ? index->Entry(lo).keyOffset : 0;
  // Takes entry i's place unless taken already (or of another country);
  // the place itself is read only to know its country.
  auto take = [&](std::size_t i, std::vector<std::uint32_t>* into) {
    const std::uint32_t number = index->EntryPlace(i);
    if (country >= 0 && index->Place(number).country != country) return;
    if (!seen.Insert(number)) return;
    into->push_back(static_cast<std::uint32_t>(i));
  };
  // Names equal to the text come first in the range, most populous first.
  std::size_t i = lo;
  for (; exact && i < hi && index->Entry(i).keyOffset == exactOffset; ++i) take(i, &whole);
  const std::size_t wanted = static_cast<std::size_t>(std::max(limit, 0));
  const std::size_t given = std::min(wanted, whole.size());  // of whole, then of rest
  if (hi - i <= kScanLimit || country >= 0) {
    for (; i < hi; ++i) take(i, &rest);
    // The first places of rest by population, equal ones in the order of
    // their keys (the order taken). An entry's population class (one byte
    // in order) grows with its place's population, so only the entries of
    // the classes that reach the places given need their place's
    // population read (a read far off in the places for each).
    const std::size_t need = std::min(rest.size(), wanted - given);
    if (need > 0) {
      std::uint32_t counts[256] = {};
      for (const std::uint32_t e : rest) ++counts[index->EntryClass(e)];
      int least = 255;  // the least class the places given reach
      for (std::size_t above = counts[255]; above < need && least > 0;) above += counts[--least];
      thread_local std::vector<std::pair<long long, std::uint32_t>> best;  // (population, entry)
      best.clear();
      for (const std::uint32_t e : rest) {
        if (index->EntryClass(e) >= least) best.emplace_back(index->Place(index->EntryPlace(e)).population, e);
      }
      std::partial_sort(best.begin(), best.begin() + static_cast<long>(need), best.end(),
                        [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
      for (std::size_t k = 0; k < need; ++k) rest[k] = best[k].second;
    }
  } else {
    // The most populous entries of a long range: chosen by the entries'
    // population classes (one byte each, read in order), a band of classes
    // at a time, each band ordered by the places' populations and taken
    // best first until the limit is met (the total then counts the places
    // taken so far). A very long range (a letter or two) first takes what
    // the list of the set's most populous entries holds of it, most
    // populous first (that list by entry number finds them: world_top_order.h).
    const std::size_t from = i;
    if (hi - from > kSelectLimit) {
      thread_local std::vector<std::uint32_t> positions;
      index->topOrder.PositionsIn(*index, from, hi, &positions);
      for (std::size_t t = 0; t < positions.size() && whole.size() + rest.size() < wanted; ++t) {
        const std::uint32_t e = index->TopEntry(positions[t]);
        if (e >= from && e < hi) take(e, &rest);
      }
    }
    // The classes of the range, read in a row (the index's sections were
    // checked to lie within its bytes when it was opened).
    const std::uint8_t* classes = index->EntryClasses(from, hi);
    std::uint32_t counts[256] = {};
    if (whole.size() + rest.size() < wanted && classes != nullptr) {
      for (std::size_t e = 0; e < hi - from; ++e) ++counts[classes[e]];
    }
    // A band's entries whose places are not taken yet, each place once.
    struct Candidate {
      std::uint32_t entry, place;
      int cls;
      long long population;
    };
    thread_local std::vector<Candidate> band;
    int top = 255;
    while (whole.size() + rest.size() < wanted && top >= 0 && classes != nullptr) {
      const std::size_t need = (wanted - whole.size() - rest.size()) * 4 + 16;
      std::size_t got = 0;
      int low = top;
      while (low >= 0 && got < need) got += counts[low--];
      band.clear();
      for (std::size_t e = from; e < hi; ++e) {
        const int c = classes[e - from];
        if (c > low && c <= top) {
          const std::uint32_t number = index->EntryPlace(e);
          if (!seen.Contains(number)) band.push_back(Candidate{static_cast<std::uint32_t>(e), number, c, 0});
        }
      }
      // A place's entries share its population: taken by population, then
      // entry, it comes through its first entry.
      std::sort(band.begin(), band.end(), [](const Candidate& a, const Candidate& b) {
        return a.place != b.place ? a.place < b.place : a.entry < b.entry;
      });
      band.erase(std::unique(band.begin(), band.end(),
                             [](const Candidate& a, const Candidate& b) { return a.place == b.place; }),
                 band.end());
      // The places taken are the band's most populous: the population of a
      // place is read (far off, in the places) only in the classes they reach.
      const std::size_t room = std::min(band.size(), wanted - whole.size() - rest.size());
      std::uint32_t inBand[256] = {};
      for (const Candidate& c : band) ++inBand[c.cls];
      int least = top;
      for (std::size_t above = inBand[top]; above < room && least > low + 1;) above += inBand[--least];
      std::size_t kept = 0;
      for (const Candidate& c : band) {
        if (c.cls >= least) band[kept++] = Candidate{c.entry, c.place, c.cls, index->Place(c.place).population};
      }
      band.resize(kept);
      std::partial_sort(band.begin(), band.begin() + static_cast<long>(room), band.end(),
                        [](const Candidate& a, const Candidate& b) {
                          return a.population != b.population ? a.population > b.population : a.entry < b.entry;
                        });
      for (std::size_t r = 0; r < room; ++r) {
        seen.Insert(band[r].place);
        rest.push_back(band[r].entry);
      }
      top = low;
    }
  }
  if (total != nullptr) *total = static_cast<int>(whole.size() + rest.size());
  std::vector<WorldMatch> out;
  out.reserve(std::min(wanted, whole.size() + rest.size()));
  for (std::size_t k = 0; k < given; ++k) out.push_back(MatchOf(*index, whole[k], 0));
  for (std::size_t k = 0; k < rest.size() && out.size() < wanted; ++k) out.push_back(MatchOf(*index, rest[k], 0));
  return out;
}

std::vector<WorldMatch> Suggest(std::string_view utf8, int country, int limit, int* total) {
  if (total != nullptr) *total = 0;
  const WorldIndex* index = CurrentWorldIndex();
  std::string key;
  if (index == nullptr || !FoldName(utf8, &key) || key.empty()) return {};
  thread_local std::vector<std::uint32_t> q;
  Characters(key, &q);
  const int most = q.size() <= 4 ? 1 : 2;
  // Keys within `bound` byte edits are found by two walks over the distinct
  // keys of each length that can be near enough. An alignment of a key with
  // the text costs f edits up to its last cell before text byte s (the
  // split) and at most bound - f from its first cell at s on. The first
  // walk reads keys and text forwards and refuses more than a edits before
  // s; the second reads both backwards (the keys in their backward order)
  // and refuses more than bound - 1 - a edits from s on: an alignment the
  // first refuses has f > a and so at most bound - 1 - a edits after s,
  // which the second keeps. With a bound of 2 the second walk thus wants
  // its region exact and follows a single path there. Each walk treats its
  // order of keys as a trie of bytes without building one: a key shares its
  // first bytes with the path of the key before (its step), whose rows of
  // the edit table stay valid for them; at depth d of a key of L bytes a
  // cell j ends no nearer than its value plus |(L - d) - (n - j)|, and when
  // no cell can end within the bound, the keys that share those bytes (a
  // run of the order) are passed by their steps alone. A byte bound of
  // twice the character bound keeps every key within `most` characters (a
  // character is at most 4 bytes but an edit of a non-ASCII letter touches
  // 2 bytes in the scripts of place names); each key reached is then
  // checked in characters.
  const int byteBound = most * (key.size() == q.size() ? 1 : 2);
  // Edits the forward walk allows before its split (a), and the backward
  // walk in its own region: together one less than the bound.
  const int forwardAllowed = byteBound / 2;
  const int backwardAllowed = byteBound - 1 - forwardAllowed;
  constexpr int kRefused = 1 << 20;
  const std::size_t n = key.size();
  const std::size_t width = n + 1;
  const std::size_t shortest = n > static_cast<std::size_t>(byteBound) ? n - byteBound : 1;
  const std::size_t longest = std::min<std::size_t>(n + byteBound, kMaxKeyBytes);
  thread_local std::vector<int> rowsStore;  // rows[d]: the edit row after d bytes of the key
  rowsStore.resize((longest + 2) * width);
  int* rows = rowsStore.data();
  std::vector<WorldMatch> all;
  std::unordered_map<std::uint32_t, std::size_t> seen;  // place -> position in all
  thread_local std::vector<const unsigned char*> checked;  // keys verified already (by the other walk)
  checked.clear();
  const std::string reversedKey(key.rbegin(), key.rend());

  // Verifies a key the walk reached and takes the places it names.
  auto verify = [&](const unsigned char* bytes, std::size_t length) {
    if (std::find(checked.begin(), checked.end(), bytes) != checked.end()) return;
    checked.push_back(bytes);
    const std::string_view k(reinterpret_cast<const char*>(bytes), length);
    const int d = EditDistance(key, k);
    if (d > most) return;
    const double slip = d == 1 ? SlipOf(q, k) : 1.0;
    auto [lo, hi] = PrefixRange(*index, k);
    for (std::size_t e = lo; e < hi && index->Key(e).size() == length; ++e) {
      WorldMatch m = MatchOf(*index, e, d);
      m.slip = slip;
      if (country >= 0 && m.country != country) continue;
      const auto [it, fresh] = seen.emplace(index->EntryPlace(e), all.size());
      if (fresh) all.push_back(m);
      else if (d < all[it->second].distance || (d == all[it->second].distance && m.kind < all[it->second].kind)) {
        all[it->second] = m;  // the place through its closest name, its main name between equals
      }
    }
  };

  for (int backwards = 0; backwards < 2; ++backwards) {
    const unsigned char* text = reinterpret_cast<const unsigned char*>(backwards ? reversedKey.data() : key.data());
    // Cells before `split` may hold at most `half` edits. The forward walk's
    // region is the text's first 7 tenths (measured best on the bundled set
    // between 3 and 9 tenths: the backward walk, allowed fewer edits, prunes
    // its shorter region as hard); the backward walk's region begins at the
    // text byte where the forward region ends, so that no edit counts in both.
    const std::size_t forwardSplit = n * 7 / 10;
    const std::size_t split = backwards ? n + 1 - forwardSplit : forwardSplit;
    const int half = backwards ? backwardAllowed : forwardAllowed;
    for (std::size_t j = 0; j <= n; ++j) rows[j] = j < split && static_cast<int>(j) > half ? kRefused : static_cast<int>(j);
    for (std::size_t length = shortest; length <= longest; ++length) {
      const std::size_t count = index->KeysOfLength(length);
      const unsigned char* steps = index->Steps(backwards, length);
      if (count == 0 || steps == nullptr) continue;
      const std::size_t base = index->LengthFirst(length);  // position of the length's first key in the order
      auto keyAt = [&](std::size_t p) {
        return backwards ? index->ReversedKeyOfLength(length, p) : index->KeyOfLength(length, p);
      };
      unsigned char path[kMaxKeyBytes + 1];  // the bytes of the current path
      std::size_t computed = 0;               // rows[1..computed] belong to it
      for (std::size_t p = 0; p < count;) {
        const std::size_t shared = p == 0 ? 0 : steps[2 * p];
        std::size_t depth = std::min(shared, computed);
        // The row of each byte; the first is the step's byte, read without the key.
        const unsigned char* k = nullptr;
        bool pruned = false;
        for (; depth < length; ++depth) {
          unsigned char c;
          if (k == nullptr && depth == shared) {
            c = steps[2 * p + 1];
          } else {
            if (k == nullptr && (k = keyAt(p)) == nullptr) break;
            c = backwards ? k[length - 1 - depth] : k[depth];
          }
          path[depth] = c;
          const int* up = rows + depth * width;
          int* row = rows + (depth + 1) * width;
          row[0] = split > 0 && static_cast<int>(depth + 1) > half ? kRefused : static_cast<int>(depth + 1);
          // Left of the key after this byte: length - depth - 1; of the text after cell j: n - j.
          const long left = static_cast<long>(length) - static_cast<long>(depth) - 1;
          int best = row[0] + static_cast<int>(std::labs(left - static_cast<long>(n)));
          for (std::size_t j = 1; j <= n; ++j) {
            int d = std::min({up[j] + 1, row[j - 1] + 1, up[j - 1] + (text[j - 1] == c ? 0 : 1)});
            if (depth >= 1 && j > 1 && text[j - 2] == c && text[j - 1] == path[depth - 1]) {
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
        if (!pruned) {
          computed = depth;
          if (depth == length && rows[length * width + n] <= byteBound) {
            if (k == nullptr) k = keyAt(p);
            if (k != nullptr) verify(k, length);
          }
          ++p;
          continue;
        }
        // Every key sharing these depth + 1 bytes is as far: the run ends at
        // the first position that shares at most depth bytes with the key
        // before; whole blocks whose least step is above it are passed at once.
        computed = depth;
        std::size_t next = p + 1;
        while (next < count) {
          const std::size_t at = base + next;
          if (at % 4096 == 0 && next + 4096 <= count && index->StepMin4096(backwards, at / 4096) > depth) {
            next += 4096;
          } else if (at % 64 == 0 && next + 64 <= count && index->StepMin64(backwards, at / 64) > depth) {
            next += 64;
          } else if (steps[2 * next] > depth) {
            ++next;
          } else {
            break;
          }
        }
        p = next;
      }
    }
  }
  // Accents as typed: folding makes them optional, so that a name is found
  // with or without them; but a text that carries a letter with an accent
  // says that the name has it. A name without every such letter typed is a
  // quarter as likely (another accent is a slip as a neighbouring key is).
  // Read only for a text with such letters: the names of the records then.
  thread_local std::vector<std::uint32_t> accents;
  AccentedLetters(utf8, &accents);
  if (!accents.empty()) {
    ZezuvState& s = State();
    const int selected = s.currentCountry;
    for (WorldMatch& m : all) {
      bool holds = false;
      if (!m.otherScriptName.empty()) {
        holds = HoldsLetters(m.otherScriptName, accents);
      } else {
        char name[64];
        holds = SetCountryByIndex(m.country) >= 0 && GetCityAtIndexA(name, m.matchedCity, "") >= 0 &&
                HoldsLetters(answers::Utf8From1252(name), accents);
      }
      if (!holds) m.slip /= 4;
    }
    if (selected >= 0 && selected < s.countryCount) SetCountryByIndex(selected);
  }
  // Ranking: names one edit away or none first, then two edits away. Within
  // each group by a weight: the place's people (1 when unknown), times 100
  // for its main name (a place reached through one of the many other names
  // GeoNames lists is seldom what was meant), a tenth for each edit (an
  // exact name outweighs a near one of up to ten times its people), and for
  // one edit how likely that slip is (SlipOf): how likely a person typed
  // this text for that place, the people standing for how often a place is
  // meant.
  auto weight = [](const WorldMatch& m) {
    const double people = static_cast<double>(std::max(m.population, 1LL));
    const double edits = m.distance == 0 ? 1.0 : m.distance == 1 ? 0.1 : 0.01;
    return people * (m.kind == world_index_format::kMain ? 100.0 : 1.0) * edits * m.slip;
  };
  std::stable_sort(all.begin(), all.end(), [&](const WorldMatch& a, const WorldMatch& b) {
    const bool nearA = a.distance <= 1, nearB = b.distance <= 1;
    if (nearA != nearB) return nearA;
    if (!nearA && a.distance != b.distance) return a.distance < b.distance;
    return weight(a) > weight(b);
  });
  return Cut(std::move(all), limit, total);
}

}  // namespace xel::world
