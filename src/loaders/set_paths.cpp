// SetPathsA: release the loaded data set, find and load the next one and
// its personal atlas. GetRevDateA.
#include <cstring>

#include "common/paths.h"
#include "common/text.h"
#include "loaders/loaders.h"
#include "personal/personal_atlas.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace xel {
namespace {

// Longest file name a loader appends to the directory text ("uhospatl.bin").
constexpr std::size_t kLongestFileName = 12;

bool DirectoryHolds(const char* directory, const char* pattern) {
  char path[kPathSize];
  if (!JoinPath(path, directory, pattern)) return false;
  return platform::FindFile(path, nullptr);
}

}  // namespace
}  // namespace xel

using namespace xel;

int SetPathsA(const char* dataDirectory, const char* personalDirectory) {
  ZezuvState& s = State();
  FreeZezuvData();
  ++s.loadGeneration;
  s.countryCount = 0;
  s.usCountryCount = 0;
  s.alternateCount = 0;
  s.mexicoCountry = -1;
  s.currentCountry = -1;
  s.personalPath[0] = '\0';
  s.changeCount = 0;

  if (dataDirectory == nullptr) dataDirectory = "";
  if (personalDirectory == nullptr) personalDirectory = "";

  // The directory, the closing backslash when one is added, the longest file
  // name and the NUL must fit the 256-byte buffer; a longer directory cannot
  // name a data set, so it is answered as "no data set found".
  char directory[kDirectoryBufferSize];
  std::size_t len = BoundedLength(dataDirectory, kDirectoryBufferSize);
  const bool addBackslash = len > 0 && dataDirectory[len - 1] != '\\';
  if (len + (addBackslash ? 1 : 0) + kLongestFileName + 1 > kDirectoryBufferSize) return 0;
  CopyText(directory, sizeof directory, dataDirectory);
  if (addBackslash) {
    directory[len] = '\\';
    directory[len + 1] = '\0';
  }

  int format;
  if (DirectoryHolds(directory, "xel*a.dat")) {
    format = kCurrentFormat;
  } else if (DirectoryHolds(directory, "timndx.bin")) {
    format = kLegacyFormat;
  } else {
    format = FindDataDirectory(directory);
    if (format == 0) return 0;
  }

  s.formatVersion = format;
  if (format >= kCurrentFormat) {
    LoadCurrentZezuv(directory);
  } else {
    LoadLegacyZezuv(directory);
  }
  LoadPersonalZezuv(personalDirectory[0] != '\0' ? personalDirectory : directory);
  return s.formatVersion;
}

void GetRevDateA(char* revisionDate) {
  if (revisionDate == nullptr) return;
  CopyText(revisionDate, 9, State().revisionDate);
}
