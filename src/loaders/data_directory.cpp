// The search for an installed data set: five candidate directories, each
// scored by the data-set files it holds, the best one chosen.
#include <cstdint>
#include <cstring>

#include "common/paths.h"
#include "common/text.h"
#include "loaders/loaders.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"

namespace xel {
namespace {

constexpr int kCandidateCount = 5;
constexpr std::size_t kCandidateSize = 255;
constexpr std::uint32_t kLargeFile = 1000000;
constexpr char kDefaultDirectory[] = "C:\\ORBIDEX\\";
constexpr char kDefaultCommonFiles[] = "C:\\Program Files\\Common Files";

// Size of directory + name when that file exists; false otherwise.
bool ProbeFile(const char* directory, const char* name, std::uint32_t* size) {
  char path[kPathSize];
  if (!JoinPath(path, directory, name)) return false;
  std::uint64_t found = 0;
  if (!platform::FindFile(path, &found)) return false;
  *size = static_cast<std::uint32_t>(found & 0xFFFFFFFFu);
  return true;
}

// 4 or 3 for a current set (large or small "xelua.dat", else "xelia.dat"),
// 2 or 1 for a legacy set ("usaatl.bin"), 0 for none.
int ScoreCandidate(const char* directory) {
  std::uint32_t size = 0;
  if (ProbeFile(directory, current_format::kUsFileName, &size) ||
      ProbeFile(directory, current_format::kInternationalFileName, &size)) {
    return size > kLargeFile ? 4 : 3;
  }
  if (ProbeFile(directory, legacy_format::kCityFileName[kUsFile], &size)) return size > kLargeFile ? 2 : 1;
  return 0;
}

// Appends tail to a candidate; false (candidate unusable) when it does not fit.
bool AppendCandidate(char* candidate, const char* tail) {
  std::size_t have = std::strlen(candidate);
  std::size_t add = std::strlen(tail);
  if (have + add + 1 > kCandidateSize) return false;
  std::memcpy(candidate + have, tail, add + 1);
  return true;
}

}  // namespace

// A candidate is probed only when it, with the longest file name a loader
// appends, fits in the 256-byte directory buffer; a longer one scores 0.
int FindDataDirectory(char* directory) {
  char candidates[kCandidateCount][kCandidateSize];
  bool usable[kCandidateCount] = {true, true, true, true, true};

  platform::GetProfileString("XELATLAS", "path", kDefaultDirectory, candidates[0], kCandidateSize, "xelatlas.ini");

  char commonFiles[kCandidateSize];
  if (!platform::GetCommonFilesDir(commonFiles, sizeof commonFiles)) {
    CopyText(commonFiles, sizeof commonFiles, kDefaultCommonFiles);
  }
  CopyText(candidates[1], kCandidateSize, commonFiles);
  usable[1] = AppendCandidate(candidates[1], "\\XEL\\Zezuv\\");
  CopyText(candidates[2], kCandidateSize, commonFiles);
  usable[2] = AppendCandidate(candidates[2], "\\XEL\\Vantle\\");
  CopyText(candidates[3], kCandidateSize, kDefaultDirectory);
  CopyText(candidates[4], kCandidateSize, "C:\\ZEZUV\\ZEZUV\\");

  int bestScore = 0;
  int bestPosition = 0;
  for (int i = 0; i < kCandidateCount; ++i) {
    if (!usable[i] || std::strlen(candidates[i]) + kLongestFileName + 1 > kDirectoryBufferSize) continue;
    int score = ScoreCandidate(candidates[i]);
    if (score > bestScore) {
      bestScore = score;
      bestPosition = i;
    }
  }
  if (bestScore == 0) return 0;
  CopyText(directory, kDirectoryBufferSize, candidates[bestPosition]);
  return bestScore >= 3 ? kCurrentFormat : kLegacyFormat;
}

}  // namespace xel
