// The writer of "othernames.dat".
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "formats/other_names_format.h"
#include "writer/bytes.h"
#include "writer/dataset.h"

namespace xelw {

bool WriteOtherNames(const std::vector<OtherNames>& entries, const std::string& revision, const std::string& directory,
                     std::string* error) {
  namespace format = xel::other_names_format;
  if (revision.empty() || revision.size() > format::kRevisionSize || revision.find('\0') != std::string::npos)
    return Fail(error, "other names: a revision of 1 to 8 bytes is needed, not \"" + revision + "\"");
  constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
  Bytes records, pairs;
  std::uint64_t pairCount = 0, recordCount = 0;
  for (const OtherNames& e : entries) {
    // An entry without other names gets no directory record.
    if (e.pairs.empty()) continue;
    if (e.country < 0 || e.country > std::numeric_limits<std::uint16_t>::max())
      return Fail(error, "other names of catalogue entry " + std::to_string(e.country) + ": index outside 16 bits");
    if (pairCount + e.pairs.size() > kMax32) return Fail(error, "more other names than 32 bits count");
    records.U16(static_cast<unsigned>(e.country));
    records.U16(0);
    records.U32(static_cast<std::uint32_t>(pairCount));
    records.U32(static_cast<std::uint32_t>(e.pairs.size()));
    for (const auto& [other, main] : e.pairs) {
      pairs.U32(other);
      pairs.U32(main);
    }
    pairCount += e.pairs.size();
    ++recordCount;
  }
  Bytes file;
  file.Raw(std::string(format::kMagic, format::kMagicSize));
  std::string mark = revision;
  mark.resize(format::kRevisionSize, '\0');
  file.Raw(mark);
  file.U32(static_cast<std::uint32_t>(recordCount));
  file.Raw(records.data());
  file.Raw(pairs.data());
  std::string base = directory;
  if (!base.empty() && base.back() != '/') base += '/';
  return SaveFile(base + format::kFileName, file.data(), error);
}

}  // namespace xelw
