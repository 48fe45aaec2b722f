// Writes the data sets that the host scenario reads: the small current set
// and the same atlas in the legacy format.
// Usage: xel_host_data_sets <current folder> <legacy folder>
#include <cstdio>
#include <string>

#include "support/fixtures.h"
#include "writer/dataset.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <current folder> <legacy folder>\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), argv[1], &error)) {
    std::fprintf(stderr, "current set: %s\n", error.c_str());
    return 1;
  }
  if (!xelw::WriteLegacyDataSet(xeltest::SmallUsAndWorld(), argv[2], &error)) {
    std::fprintf(stderr, "legacy set: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
