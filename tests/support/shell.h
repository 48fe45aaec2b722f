// Running the tool as a process from a test: its exit status and what it
// wrote, and words quoted for /bin/sh.
#pragma once

#include <string>

namespace xeltest {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// s as one word of a /bin/sh command line (single quotes, any byte kept).
std::string Quote(const std::string& s);

}  // namespace xeltest
