#include "support/time_state.h"

#include <cstdint>
#include <memory>

#include "state/zezuv_state.h"
#include "timezones/time_tables.h"

namespace xeltest {

void InstallTimeTables(const xelw::TimeTables& tables, int formatVersion) {
  xel::ZezuvState& s = xel::State();
  const std::size_t n = tables.entries.size();
  s.timeIndex = std::make_unique<std::uint16_t[]>(tables.index.size() + 1);
  for (std::size_t i = 0; i < tables.index.size(); ++i) s.timeIndex[i] = tables.index[i];
  s.timeIndexCount = static_cast<std::int32_t>(tables.index.size());
  s.changeTimes = std::make_unique<std::uint32_t[]>(n);
  s.changeValues = std::make_unique<std::int16_t[]>(n);
  for (std::size_t i = 0; i < n; ++i) {
    s.changeTimes[i] = tables.entries[i].time;
    s.changeValues[i] = tables.entries[i].value;
  }
  s.changeCount = static_cast<std::int32_t>(n);
  s.formatVersion = formatVersion;
  xel::IndexTimeTables();
}

void ClearTimeTables() {
  xel::ZezuvState& s = xel::State();
  s.timeIndex.reset();
  s.timeIndexCount = 0;
  s.changeTimes.reset();
  s.changeValues.reset();
  s.changeCount = 0;
  s.changeRunEnds.reset();
  s.changeRunEndsCount = 0;
}

}  // namespace xeltest
