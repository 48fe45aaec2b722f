// A picture of a place's UTC offset through time: an SVG step chart.
#pragma once

#include <string>

#include "cli/change_history.h"

namespace xelcli {

// The step chart of `h` as an SVG document (years along, offset up, clock
// types in colours with a legend, local mean time marked); throws NoAnswer
// when no row has an offset to draw.
std::string OffsetChartSvg(const Place& p, const ChangeHistory& h, int until);

// Writes the step chart of `h` (years along, offset up, clock types in
// colours with a legend, local mean time marked) to `path`; throws
// UsageError when the file cannot be written.
void WriteOffsetChart(const std::string& path, const Place& p, const ChangeHistory& h, int until);

}  // namespace xelcli
