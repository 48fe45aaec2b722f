// A synthetic current-format data set for the benchmarks when the open-data
// set has not been built: many countries of very different sizes, US states
// with counties, made-up names drawn from syllables (so equal and
// near-equal names occur as they do in real atlases), and a few hundred time
// tables with standard, daylight and war time.
#pragma once

#include <string>

namespace xelbench {

// Writes the set into directory (a POSIX folder that exists) with about
// cityCount places, and "places.tsv" beside it in the open-data builder's
// layout: catalogue index, city index, IANA zone, "city, county, country".
// The IANA zones are drawn at random from a fixed list. False with a message
// when the writer refuses the set.
bool WriteSyntheticDataSet(const std::string& directory, int cityCount, unsigned seed, std::string* error);

}  // namespace xelbench
