// The bytes of a world index (world_index_format.h) from a draft of places
// and named entries: written by the builder as "xelworld.idx" and built in
// memory by the library for a set without the file.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "world/world_index.h"

namespace xel::world {
namespace {

namespace fmt = world_index_format;

void Put32(std::string* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string* out, std::uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

std::uint8_t PopulationClass(long long people) {
  if (people <= 0) return 0;
  people = std::min(people, 0xFFFFFFFFLL);
  return static_cast<std::uint8_t>(1 + static_cast<int>(7.0 * std::log2(static_cast<double>(people))));
}

std::string SerializeWorldIndex(WorldIndexDraft draft, const std::string& revision) {
  std::vector<DraftEntry>& entries = draft.entries;
  const std::vector<IndexPlace>& places = draft.places;
  // Entries: by key, then population (most first), then place, then kind.
  std::sort(entries.begin(), entries.end(), [&](const DraftEntry& a, const DraftEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (places[a.place].population != places[b.place].population) {
      return places[a.place].population > places[b.place].population;
    }
    if (a.place != b.place) return a.place < b.place;
    return a.kind < b.kind;
  });
  // Distinct keys by length, then bytewise; their pool offsets.
  // (Views of the entries' keys: the entries stay as sorted from here on.)
  std::vector<std::string_view> keys;
  for (const DraftEntry& e : entries) {
    if (keys.empty() || keys.back() != e.key) keys.push_back(e.key);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](std::string_view a, std::string_view b) { return a.size() < b.size(); });
  std::uint32_t lengths[fmt::kLengthCount] = {};
  std::string pool;
  std::vector<std::uint32_t> offsets(keys.size());
  for (std::size_t k = 0; k < keys.size(); ++k) {
    ++lengths[keys[k].size()];
    offsets[k] = static_cast<std::uint32_t>(pool.size());
    pool.push_back(static_cast<char>(keys[k].size()));
    pool += keys[k];
  }
  // Per length, the keys read from the end.
  std::vector<std::uint32_t> reversed(keys.size());
  std::iota(reversed.begin(), reversed.end(), 0u);
  for (std::size_t from = 0; from < keys.size();) {
    std::size_t to = from;
    while (to < keys.size() && keys[to].size() == keys[from].size()) ++to;
    std::sort(reversed.begin() + static_cast<long>(from), reversed.begin() + static_cast<long>(to),
              [&](std::uint32_t x, std::uint32_t y) {
                const std::string_view a = keys[x], b = keys[y];
                for (std::size_t i = a.size(); i-- > 0;) {
                  if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
                }
                return x < y;
              });
    from = to;
  }
  // The steps of each order: shared bytes with the key before, first other
  // byte (the backward order's keys read from their ends).
  auto steps = [&](bool backwards) {
    std::string out;
    out.reserve(2 * keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string_view key = keys[backwards ? reversed[k] : k];
      auto at = [backwards](std::string_view s, std::size_t i) { return backwards ? s[s.size() - 1 - i] : s[i]; };
      std::size_t shared = 0;
      if (k > 0) {
        const std::string_view before = keys[backwards ? reversed[k - 1] : k - 1];
        if (before.size() == key.size()) {
          while (shared < key.size() && at(before, shared) == at(key, shared)) ++shared;
        }
      }
      out.push_back(static_cast<char>(shared));
      out.push_back(shared < key.size() ? at(key, shared) : '\0');
    }
    return out;
  };
  const std::string forwardSteps = steps(false);
  const std::string backwardSteps = steps(true);
  // Names of other scripts that are their own key are not pooled again.
  std::string names;
  for (DraftEntry& e : entries) {
    if (e.kind != fmt::kOtherScript || e.reference >= draft.names.size()) continue;
    const std::size_t n = static_cast<unsigned char>(draft.names[e.reference]);
    const std::string name = draft.names.substr(e.reference + 1, n);
    if (name == e.key) {
      e.reference = fmt::kNameIsKey;
    } else {
      e.reference = static_cast<std::uint32_t>(names.size());
      names.push_back(static_cast<char>(name.size()));
      names += name;
    }
  }
  // The most populous entries.
  std::vector<std::uint32_t> top(entries.size());
  std::iota(top.begin(), top.end(), 0u);
  std::stable_sort(top.begin(), top.end(), [&](std::uint32_t a, std::uint32_t b) {
    return places[entries[a].place].population > places[entries[b].place].population;
  });
  top.resize(std::min<std::size_t>(top.size(), fmt::kTopEntries));

  std::string out(fmt::kMagic, fmt::kMagicSize);
  std::string rev = revision.substr(0, fmt::kRevisionSize);
  rev.resize(fmt::kRevisionSize, '\0');
  out += rev;
  for (std::size_t n : {places.size(), entries.size(), keys.size(), pool.size(), names.size(), top.size()}) {
    Put32(&out, static_cast<std::uint32_t>(n));
  }
  for (std::uint32_t n : lengths) Put32(&out, n);
  for (const IndexPlace& p : places) {
    Put16(&out, static_cast<std::uint32_t>(p.country));
    Put16(&out, 0);
    Put32(&out, static_cast<std::uint32_t>(p.mainCity));
    Put32(&out, static_cast<std::uint32_t>(std::min<long long>(std::max(p.population, 0LL), 0xFFFFFFFFLL)));
  }
  {
    // The key offset of each entry: keys are looked up by their bytes.
    std::vector<std::size_t> byText(keys.size());
    std::iota(byText.begin(), byText.end(), std::size_t{0});
    std::sort(byText.begin(), byText.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::size_t next = 0;
    for (const DraftEntry& e : entries) {
      while (keys[byText[next]] != e.key) ++next;  // entries and byText share the bytewise order
      Put32(&out, offsets[byText[next]]);
      Put32(&out, e.place | e.kind << fmt::kKindShift);
      Put32(&out, e.reference);
    }
  }
  for (const DraftEntry& e : entries) out.push_back(static_cast<char>(PopulationClass(places[e.place].population)));
  for (std::uint32_t e : top) Put32(&out, e);
  for (std::uint32_t k : reversed) Put32(&out, k);
  out += forwardSteps;
  out += backwardSteps;
  out += pool;
  out += names;
  return out;
}

}  // namespace xel::world
