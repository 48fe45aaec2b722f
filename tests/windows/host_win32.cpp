// The Windows test host: loads xelatlas.dll with LoadLibraryA, resolves
// every export by its decorated name and runs the scenario.
// Usage: xelatlas_host.exe <path of xelatlas.dll> <scenario> [arguments]
#include <windows.h>

#include <cstdio>

#include "api_table.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <dll> <scenario> [arguments]\n", argv[0]);
    return 2;
  }
  HMODULE dll = LoadLibraryA(argv[1]);
  if (dll == nullptr) {
    std::fprintf(stderr, "LoadLibraryA(%s) failed: %lu\n", argv[1], GetLastError());
    return 1;
  }
  XelApi api;
  int missing = 0;
#define XEL_EXPORT(name, decorated)                                          \
  api.name = reinterpret_cast<decltype(api.name)>(                           \
      reinterpret_cast<void*>(GetProcAddress(dll, decorated)));              \
  if (api.name == nullptr) {                                                 \
    std::fprintf(stderr, "export %s not found\n", decorated);                \
    ++missing;                                                               \
  }
#include "xel_exports.inc"
#undef XEL_EXPORT
  if (missing != 0) return 1;
  int rc = RunScenario(api, argc - 2, argv + 2);
  std::fflush(stdout);
  if (!FreeLibrary(dll)) return 1;
  return rc;
}
