// The folders held in memory of the fuzz build (platform/memory_files.h)
// against the same files on disk: a library built with them gives the
// same answers over a data set held in memory as over that set on disk,
// and writes the same personal atlas file. Built against its own copy of
// the library compiled with XELATLAS_MEMORY_FILES.
//
// Usage: memory_files_check DATA_DIR   (a writer-made set, either format)
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/memory_files.h"
#include "xelatlas.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FileNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    }
    closedir(d);
  }
  return names;
}

// Everything a host reads from a loaded set, and a personal place added and
// deleted again, as one text.
std::string Answers(const std::string& dataDir, const std::string& personalDir) {
  std::ostringstream out;
  out << "format " << SetPathsA((dataDir + "\\").c_str(), (personalDir + "\\").c_str()) << "\n";
  char text[256], county[64], country[64], abbrev[16];
  GetRevDateA(text);
  out << "revision " << text << "\n";
  const int countries = GetCountryCount();
  for (int c = 0; c < countries; ++c) {
    GetCountryAtIndexA(text, abbrev, c);
    out << "country " << text << " " << abbrev << " select " << SetCountryByIndex(c) << "\n";
    const int counties = GetCountyCount();
    for (int k = 0; k < counties; ++k) {
      GetCountyAtIndexA(text, k);
      out << "  county " << text << "\n";
    }
    const int cities = GetCityCount();
    for (int i = 0; i < cities; ++i) {
      int fields[6] = {};
      int flag = GetCityAtIndexA(text, i, "*");
      GetDataFields(i, fields);
      out << "  city " << text << " " << flag;
      for (int f : fields) out << " " << f;
      out << "\n";
    }
  }
  for (const char* query : {"Springfield, Sangamon, IL", "Paris, F", "Toronto, CDN"}) {
    int fields[6] = {};
    out << "find " << query << " " << FindCityA(query, text, county, country, fields) << " " << text << " "
        << county << " " << fields[1] << "\n";
  }
  short id = SoundexFirstCityA("Springfeld | IL", text, county);
  out << "soundex " << id << " " << text << " " << county;
  while (id > 0 && SoundexNextCityA(id, text, county) == 1) out << " / " << text << " " << county;
  out << "\n";
  short zone = 0, type = 0, marker = 0;
  for (int year : {1850, 1936, 1976, 2010}) {
    out << "lookup " << year << " " << XELtimechangelookupA(7, 4, static_cast<short>(year), 12, 0, 5400, 50, &zone,
                                                            &type, &marker, text);
    out << " " << zone << " " << type << " " << text << "\n";
  }
  const int rows = BuildChangesTable(5400, 50, 2030, 0, 1);
  out << "changes " << rows;
  for (int r = 0; r < rows; ++r) {
    int z = 0, kind = 0;
    out << " " << GetChangeAtIndex(r, &z, &kind) << ":" << z << ":" << kind;
  }
  out << "\n";
  int place[5] = {2001, 143880, 322140, 50, 5400};
  out << "add " << AddToPersonalA("Home", place) << " " << AddToPersonalA("Cabin", place) << " countries "
      << GetCountryCount() << " delete " << DeleteFromPersonalByNameA("home") << "\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: memory_files_check DATA_DIR\n");
    return 2;
  }
  const std::string disk = argv[1];
  char personalTemplate[] = "/tmp/xelatlas-memory-check-XXXXXX";
  if (mkdtemp(personalTemplate) == nullptr) return 1;
  const std::string diskPersonal = personalTemplate;

  const std::string onDisk = Answers(disk, diskPersonal);

  // The same files in memory, under folders that do not exist on disk.
  const std::string memory = "/nonexistent-xelatlas-memory/set";
  const std::string memoryPersonal = "/nonexistent-xelatlas-memory/personal";
  std::vector<xel::platform::MemoryFile> files;
  for (const std::string& name : FileNames(disk)) files.emplace_back(name, ReadFile(disk + "/" + name));
  xel::platform::SetMemoryFolder(memory, files);
  xel::platform::SetMemoryFolder(memoryPersonal, {});
  const std::string inMemory = Answers(memory, memoryPersonal);

  int failures = 0;
  if (onDisk.find("format 0") == 0 || onDisk.find("city ") == std::string::npos) {
    std::fprintf(stderr, "memory_files_check: the set on disk did not load:\n%s", onDisk.c_str());
    ++failures;
  }
  if (inMemory != onDisk) {
    std::fprintf(stderr, "memory_files_check: answers differ\n--- disk\n%s--- memory\n%s", onDisk.c_str(),
                 inMemory.c_str());
    ++failures;
  }
  // The personal atlas written in memory: the same files as on disk (the
  // atlas and the writers' empty lock file), and no temporary file left
  // behind. A current atlas's first 10 bytes hold the date of writing.
  std::vector<xel::platform::MemoryFile> written = xel::platform::MemoryFolderFiles(memoryPersonal);
  std::sort(written.begin(), written.end());
  std::vector<std::string> diskWritten = FileNames(diskPersonal);
  std::sort(diskWritten.begin(), diskWritten.end());
  bool sameNames = written.size() == diskWritten.size() && !written.empty();
  for (std::size_t i = 0; sameNames && i < written.size(); ++i) sameNames = written[i].first == diskWritten[i];
  if (!sameNames) {
    std::fprintf(stderr, "memory_files_check: personal files differ (%zu in memory, %zu on disk)\n", written.size(),
                 diskWritten.size());
    ++failures;
  } else {
    for (std::size_t i = 0; i < written.size(); ++i) {
      std::string fromDisk = ReadFile(diskPersonal + "/" + diskWritten[i]);
      const std::size_t skip = written[i].first == "xelpa.dat" ? 10 : 0;
      if (written[i].second.size() != fromDisk.size() ||
          (fromDisk.size() > skip &&
           written[i].second.compare(skip, std::string::npos, fromDisk, skip, std::string::npos) != 0)) {
        std::fprintf(stderr, "memory_files_check: personal file bytes differ: %s\n", diskWritten[i].c_str());
        ++failures;
      }
    }
  }
  for (const std::string& name : diskWritten) std::remove((diskPersonal + "/" + name).c_str());
  rmdir(personalTemplate);
  if (failures == 0) std::printf("memory_files_check: ok\n");
  return failures == 0 ? 0 : 1;
}
