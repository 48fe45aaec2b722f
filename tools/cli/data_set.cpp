#include "cli/data_set.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "cli/atlas_calls.h"

namespace xelcli {

std::string DataDirectory(const Options& o) {
  if (!o.data.empty()) return o.data;
  if (const char* env = std::getenv("XELATLAS_DATA"); env != nullptr && *env != '\0') return env;
  std::vector<std::filesystem::path> candidates;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) candidates.push_back(self.parent_path().parent_path() / "share" / "xelatlas");
#ifdef XELATLAS_BUNDLED_DATA
  for (const char* candidate : {XELATLAS_BUNDLED_DATA}) candidates.emplace_back(candidate);
#endif
  for (const auto& candidate : candidates) {
    if (std::filesystem::exists(candidate / "xelua.dat") || std::filesystem::exists(candidate / "xelia.dat")) {
      return candidate.string();
    }
  }
  throw UsageError("no data set: build the bundled one (bash scripts/run.sh) or give --data DIR");
}

std::string PersonalDirectory(const Options& o) {
  std::error_code ec;
  if (!o.personal.empty()) {
    // A folder the user names is made when a place is first added to it,
    // never by a command that only reads.
    if (o.args.size() >= 2 && o.args[0] == "personal" && o.args[1] == "add") {
      std::filesystem::create_directories(o.personal, ec);
    }
    return o.personal;
  }
  std::filesystem::path dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    dir = std::filesystem::path(xdg) / "xelatlas";
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    dir = std::filesystem::path(home) / ".local" / "share" / "xelatlas";
  } else {
    return "";
  }
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

void Load(const Options& o) {
  std::string data = DataDirectory(o);
  std::string personal = PersonalDirectory(o);
  int format = atlas::SetPaths(data, personal);
  if (format == 0) throw UsageError("no data set found in " + data);
}

}  // namespace xelcli
