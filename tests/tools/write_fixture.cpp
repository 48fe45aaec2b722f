// write_fixture DIR [legacy]: writes the small test data set (current
// format, or legacy) into DIR, for tests that run programs as processes
// (install, Windows host, unload hosts).
#include <cstdio>
#include <cstring>
#include <string>

#include "support/fixtures.h"
#include "writer/dataset.h"

int main(int argc, char** argv) {
  const bool legacy = argc == 3 && std::strcmp(argv[2], "legacy") == 0;
  if (argc != 2 && !legacy) {
    std::fprintf(stderr, "usage: write_fixture DIR [legacy]\n");
    return 2;
  }
  std::string error;
  const bool ok = legacy ? xelw::WriteLegacyDataSet(xeltest::SmallUsAndWorld(), argv[1], &error)
                         : xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), argv[1], &error);
  if (!ok) {
    std::fprintf(stderr, "write_fixture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
