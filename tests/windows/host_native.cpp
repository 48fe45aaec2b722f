// The native twin of the Windows test host: the same scenario against the
// shared library, linked directly (its load runs the same attach).
// Usage: xelatlas_host_native - <scenario> [arguments]
#include <cstdio>

#include "api_table.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s - <scenario> [arguments]\n", argv[0]);
    return 2;
  }
  XelApi api;
#define XEL_EXPORT(name, decorated) api.name = &::name;
#include "xel_exports.inc"
#undef XEL_EXPORT
#define XEL_C_EXPORT(name) api.name = &::name;
#include "xel_c_exports.inc"
#undef XEL_C_EXPORT
  int rc = RunScenario(api, argc - 2, argv + 2);
  std::fflush(stdout);
  return rc;
}
