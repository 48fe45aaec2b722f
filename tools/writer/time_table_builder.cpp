#include <stdexcept>

#include "timezones/time_tables.h"
#include "writer/dataset.h"

namespace xelw {

using xel::kEndOfTable;

// Entry 0 is a placeholder so that no table starts at position 0, which
// the index reserves for "no table".
TimeTableBuilder::TimeTableBuilder() { tables_.entries.push_back(TimeEntry{kEndOfTable, 0}); }

void TimeTableBuilder::Add(int position, const std::vector<TimeEntry>& entries) {
  if (position < 0) throw std::invalid_argument("negative index position");
  if (tables_.index.size() <= static_cast<std::size_t>(position)) tables_.index.resize(position + 1, 0);
  if (tables_.entries.size() > 0xFFFF) throw std::length_error("time tables exceed 65535 entries");
  tables_.index[position] = static_cast<std::uint16_t>(tables_.entries.size());
  for (const TimeEntry& e : entries) tables_.entries.push_back(e);
  tables_.entries.push_back(TimeEntry{kEndOfTable, 0});
}

}  // namespace xelw
