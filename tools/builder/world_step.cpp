#include "world_step.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <unordered_map>

#include "text/utf8_strings.h"
#include "world/world_fold.h"
#include "world/world_index.h"

namespace xelb {
namespace {

namespace fmt = xel::world_index_format;

void Put32(std::string* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Put16(std::string* out, std::uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

// A length byte and the text (at most 255 bytes).
std::uint32_t AddToPool(std::string* pool, const std::string& text) {
  const auto at = static_cast<std::uint32_t>(pool->size());
  pool->push_back(static_cast<char>(text.size()));
  *pool += text;
  return at;
}

}  // namespace

bool WriteWorldIndex(const WorldStepInput& in, const std::string& directory, WorldStepCounts* counts,
                     std::string* error) {
  const xelw::DataSet& set = *in.set;
  // The index as the library holds it, built here and ordered by the
  // library's own rule (SortWorldIndex), then written section by section.
  xel::world::WorldIndex index;
  std::vector<std::string> keyOf;  // per entry, its key (pooled once sorted)
  std::string key;
  for (std::size_t c = 0; c < set.countries.size(); ++c) {
    const auto& cities = set.countries[c].cities;
    std::unordered_map<int, std::uint32_t> placeOfMain;
    for (std::size_t k = 0; k < cities.size(); ++k) {
      if (!(*in.mainName)[c][k]) continue;
      placeOfMain[static_cast<int>(k)] = static_cast<std::uint32_t>(index.places.size());
      const long long people = (*in.population)[c][k];
      index.places.push_back(xel::world::IndexPlace{static_cast<int>(c), static_cast<int>(k),
                                                    std::min<long long>(std::max(people, 0LL), 0xFFFFFFFFLL)});
    }
    auto add = [&](std::uint32_t place, std::uint32_t kind, std::uint32_t reference, const std::string& k) {
      xel::world::IndexEntry e;
      e.place = place;
      e.kind = kind;
      e.reference = reference;
      e.keyOffset = static_cast<std::uint32_t>(keyOf.size());  // the entry's key number until pooled
      keyOf.push_back(k);
      index.entries.push_back(e);
    };
    std::unordered_map<std::uint32_t, std::set<std::string>> seen;  // place -> keys it has
    for (std::size_t k = 0; k < cities.size(); ++k) {
      const auto p = placeOfMain.find((*in.mainIndex)[c][k]);
      if (p == placeOfMain.end()) continue;
      if (!xel::world::FoldName(xel::answers::Utf8From1252(cities[k].name), &key) || key.empty()) continue;
      seen[p->second].insert(key);
      add(p->second, (*in.mainName)[c][k] ? fmt::kMain : fmt::kOther, static_cast<std::uint32_t>(k), key);
    }
    for (const auto& [main, place] : placeOfMain) {
      for (const std::string& name : in.worldOnlyNames(static_cast<int>(c), main)) {
        if (name.size() > 255 || !xel::world::FoldName(name, &key) || key.empty()) continue;
        // A name whose fold the place already has adds nothing.
        if (!seen[place].insert(key).second) continue;
        add(place, fmt::kOtherScript, AddToPool(&index.names, name), key);
        ++counts->otherScript;
      }
    }
  }
  // Keys pooled in entry order first so that the library's sort can read
  // them, then pooled again in sorted order, equal keys once.
  for (xel::world::IndexEntry& e : index.entries) {
    const std::string& k = keyOf[e.keyOffset];
    e.keyOffset = AddToPool(&index.keys, k);
  }
  xel::world::SortWorldIndex(&index);
  std::string keys;
  std::string_view last;
  std::uint32_t lastOffset = 0;
  for (std::size_t i = 0; i < index.entries.size(); ++i) {
    const std::string_view k = index.Key(i);
    if (i == 0 || k != last) lastOffset = AddToPool(&keys, std::string(k));
    last = k;
    index.entries[i].keyOffset = lastOffset;
  }

  std::string out(fmt::kMagic, fmt::kMagicSize);
  std::string revision = in.revision.substr(0, fmt::kRevisionSize);
  revision.resize(fmt::kRevisionSize, '\0');
  out += revision;
  Put32(&out, static_cast<std::uint32_t>(index.places.size()));
  Put32(&out, static_cast<std::uint32_t>(index.entries.size()));
  Put32(&out, static_cast<std::uint32_t>(keys.size()));
  Put32(&out, static_cast<std::uint32_t>(index.names.size()));
  for (const xel::world::IndexPlace& p : index.places) {
    Put16(&out, static_cast<std::uint32_t>(p.country));
    Put16(&out, 0);
    Put32(&out, static_cast<std::uint32_t>(p.mainCity));
    Put32(&out, static_cast<std::uint32_t>(p.population));
  }
  for (const xel::world::IndexEntry& e : index.entries) {
    Put32(&out, e.keyOffset);
    Put32(&out, e.place | e.kind << fmt::kKindShift);
    Put32(&out, e.reference);
  }
  for (std::uint32_t n : index.byPopulation) Put32(&out, n);
  out += keys;
  out += index.names;
  if (out.size() > fmt::kMaxFileBytes) {
    *error = "the world index would be " + std::to_string(out.size()) + " bytes, more than the library reads";
    return false;
  }
  const std::string path = directory + "/" + fmt::kFileName;
  std::ofstream f(path, std::ios::binary);
  if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
    *error = "cannot write " + path;
    return false;
  }
  counts->places = static_cast<long>(index.places.size());
  counts->entries = static_cast<long>(index.entries.size());
  counts->bytes = static_cast<long long>(out.size());
  return true;
}

}  // namespace xelb
