// The builder's world step: "xelworld.idx" beside the atlas files, the
// world search's index of every name of every place (world_index_format.h),
// with every place's population and the names the atlas files cannot hold.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "writer/dataset.h"

namespace xelb {

struct WorldStepInput {
  const xelw::DataSet* set = nullptr;
  // Per catalogue entry and city (in the written order): the GeoNames
  // population (0 unknown), 1 for a main name's record, and the index of
  // its place's main-name record.
  const std::vector<std::vector<long long>>* population = nullptr;
  const std::vector<std::vector<char>>* mainName = nullptr;
  const std::vector<std::vector<int>>* mainIndex = nullptr;
  // The names only the world index holds (other_names.h, WorldOnlyNames)
  // of the place whose main-name record is (entry, city).
  std::function<std::vector<std::string>(int entry, int city)> worldOnlyNames;
  std::string revision;  // the set's revision text, as the library reads it
};

struct WorldStepCounts {
  long places = 0, entries = 0, otherScript = 0;
  long long bytes = 0;
};

// Writes directory/xelworld.idx; false with a message when it cannot.
bool WriteWorldIndex(const WorldStepInput& in, const std::string& directory, WorldStepCounts* counts,
                     std::string* error);

}  // namespace xelb
