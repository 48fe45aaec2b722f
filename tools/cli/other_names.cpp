#include "cli/other_names.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace xelcli {

namespace {

// Calls visit(fields) for every line of the table about catalogue entry
// `country` (lines are tab-separated: country index, abbreviation, index of
// the other name, index of the main name, other name, main name; "#" starts
// a comment). The lines come in catalogue order, so the scan stops after
// the country's last line.
void ScanCountry(const std::string& dataDirectory, int country,
                 const std::function<bool(const std::vector<std::string>&)>& visit) {
  std::ifstream in(dataDirectory + "/othernames.tsv");
  if (!in) return;
  const std::string prefix = std::to_string(country) + "\t";
  bool seen = false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, prefix.size(), prefix) != 0) {
      if (seen) return;
      continue;
    }
    seen = true;
    std::vector<std::string> f;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (f.size() >= 6 && !visit(f)) return;
  }
}

}  // namespace

std::optional<MainName> MainNameOf(const std::string& dataDirectory, int country, int index) {
  std::optional<MainName> found;
  const std::string wanted = std::to_string(index);
  ScanCountry(dataDirectory, country, [&](const std::vector<std::string>& f) {
    if (f[2] != wanted) return true;
    found = MainName{std::atoi(f[3].c_str()), f[5], f[4]};
    return false;
  });
  return found;
}

std::set<int> OtherNameIndexes(const std::string& dataDirectory, int country) {
  std::set<int> indexes;
  ScanCountry(dataDirectory, country, [&](const std::vector<std::string>& f) {
    indexes.insert(std::atoi(f[2].c_str()));
    return true;
  });
  return indexes;
}

}  // namespace xelcli
