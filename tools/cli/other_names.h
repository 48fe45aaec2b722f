// Other names in the command-line tool: a data set made by xelatlas-build
// lists, in "othernames.dat" beside its city files, every record that is an
// other name of a place (a former, foreign or differently spelled name) with
// the index of the place's main-name record (the format is in the README).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace xelcli {

struct MainName {
  int index = 0;          // city index of the main-name record
  std::string name;       // the main name (UTF-8)
  std::string otherName;  // the other name as the record holds it (UTF-8)
};

// The main name of city `index` of catalogue entry `country` when that
// record is an other name; nothing for a main name, a personal place or a
// data set without the table. Selects `country`.
std::optional<MainName> MainNameOf(const std::string& dataDirectory, int country, int index);

// The other-name records of catalogue entry `country`: city index to the
// index of the place's main name.
std::map<int, int> OtherNamesOf(const std::string& dataDirectory, int country);

}  // namespace xelcli
