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
  // The index drafted here and laid out by the library's own writer
  // (SerializeWorldIndex), which the library also uses for a set without
  // the file.
  xel::world::WorldIndexDraft index;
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
      index.entries.push_back(xel::world::DraftEntry{k, place, kind, reference});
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
  counts->places = static_cast<long>(index.places.size());
  counts->entries = static_cast<long>(index.entries.size());
  const std::string out = xel::world::SerializeWorldIndex(std::move(index), in.revision);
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
  counts->bytes = static_cast<long long>(out.size());
  return true;
}

}  // namespace xelb
