// write_fixture DIR: writes the small test data set (current format) into
// DIR, for tests that run programs as processes (install, Windows host).
#include <cstdio>
#include <string>

#include "support/fixtures.h"
#include "writer/dataset.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_fixture DIR\n");
    return 2;
  }
  std::string error;
  if (!xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), argv[1], &error)) {
    std::fprintf(stderr, "write_fixture: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
