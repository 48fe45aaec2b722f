// A C++ program that loads the shared library with dlopen, uses it, unloads
// it with dlclose, and does the same again in the same process, as a
// plug-in host does. The second load must start from a fresh state (the
// first one's data set is gone) and work as the first did.
//
// Usage: dlopen_host LIBRARY DATA_DIR
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int g_failures = 0;

void Check(bool ok, const char* what, int value) {
  if (ok) return;
  std::fprintf(stderr, "dlopen_host: %s (got %d)\n", what, value);
  ++g_failures;
}

struct Library {
  void* handle;
  int (*SetPathsA)(const char*, const char*);
  int (*GetCountryCount)();
  int (*FindCityA)(const char*, char*, char*, char*, int*);
  short (*SoundexFirstCityA)(const char*, char*, char*);
  int (*AddToPersonalA)(const char*, const int*);
};

template <typename F>
void Bind(void* handle, const char* symbol, F* out) {
  *out = reinterpret_cast<F>(dlsym(handle, symbol));
  if (*out == nullptr) {
    std::fprintf(stderr, "dlopen_host: no symbol %s\n", symbol);
    std::exit(1);
  }
}

Library Load(const char* path) {
  Library lib{};
  lib.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib.handle == nullptr) {
    std::fprintf(stderr, "dlopen_host: %s\n", dlerror());
    std::exit(1);
  }
  Bind(lib.handle, "_Z9SetPathsAPKcS0_", &lib.SetPathsA);
  Bind(lib.handle, "_Z15GetCountryCountv", &lib.GetCountryCount);
  Bind(lib.handle, "_Z9FindCityAPKcPcS1_S1_Pi", &lib.FindCityA);
  Bind(lib.handle, "_Z17SoundexFirstCityAPKcPcS1_", &lib.SoundexFirstCityA);
  Bind(lib.handle, "_Z14AddToPersonalAPKcPKi", &lib.AddToPersonalA);
  return lib;
}

void Unload(Library& lib, const char* path) {
  Check(dlclose(lib.handle) == 0, "dlclose failed", 0);
  // Gone from the process, so the next dlopen runs the load function again.
  void* still = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  Check(still == nullptr, "the library stayed loaded after dlclose", 0);
  if (still != nullptr) dlclose(still);
}

// Finds a city and checks its latitude; fills fields.
void CheckFindCity(Library& lib, int* fields) {
  char city[64], county[64], country[64];
  int found = lib.FindCityA("Springfield, Sangamon, IL", city, county, country, fields);
  Check(found >= 0 && std::strcmp(city, "Springfield") == 0 && fields[1] == 143880, "FindCityA", found);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dlopen_host LIBRARY DATA_DIR\n");
    return 2;
  }
  const char* path = argv[1];
  const std::string data = std::string(argv[2]) + "/";
  // Where the library could find an installed data set: nowhere.
  unsetenv("XELATLAS_WINDOWS_DIR");
  unsetenv("XELATLAS_COMMON_FILES_DIR");
  unsetenv("XELATLAS_DRIVE_ROOT");
  char personalTemplate[] = "/tmp/xelatlas-dlopen-host-XXXXXX";
  char emptyTemplate[] = "/tmp/xelatlas-dlopen-empty-XXXXXX";
  if (mkdtemp(personalTemplate) == nullptr || mkdtemp(emptyTemplate) == nullptr) return 1;
  const std::string personal = std::string(personalTemplate) + "/";

  // First load, from the data set's folder: the load function finds the set
  // in the current directory.
  if (chdir(argv[2]) != 0) return 1;
  Library lib = Load(path);
  Check(lib.GetCountryCount() == 6, "first load: the current directory's set", lib.GetCountryCount());
  Check(lib.SetPathsA(data.c_str(), personal.c_str()) == 20, "first load: SetPathsA", 0);
  int fields[6] = {};
  CheckFindCity(lib, fields);
  char city[64], county[64];
  // Left open, with a personal place, for the unload to free.
  Check(lib.SoundexFirstCityA("Springfeld | IL", city, county) > 0, "first load: SoundexFirstCityA", 0);
  Check(lib.AddToPersonalA("Home", fields) >= 0, "first load: AddToPersonalA", 0);
  Check(lib.GetCountryCount() == 7, "first load: the personal atlas entry", lib.GetCountryCount());
  Unload(lib, path);

  // Second load, from an empty folder: a fresh state with no data set.
  if (chdir(emptyTemplate) != 0) return 1;
  lib = Load(path);
  Check(lib.GetCountryCount() == 0, "second load: a fresh state", lib.GetCountryCount());
  Check(lib.SetPathsA(data.c_str(), personal.c_str()) == 20, "second load: SetPathsA", 0);
  Check(lib.GetCountryCount() == 7, "second load: the personal atlas written by the first", lib.GetCountryCount());
  CheckFindCity(lib, fields);
  Check(lib.SoundexFirstCityA("Springfeld | IL", city, county) > 0, "second load: SoundexFirstCityA", 0);
  Unload(lib, path);

  std::remove((personal + "xelpa.dat").c_str());
  std::remove((personal + "xelpa.dat.lock").c_str());
  rmdir(personalTemplate);
  rmdir(emptyTemplate);
  if (g_failures == 0) std::printf("dlopen_host: ok\n");
  return g_failures == 0 ? 0 : 1;
}
