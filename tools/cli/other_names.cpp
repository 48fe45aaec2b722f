#include "cli/other_names.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "cli/atlas_calls.h"

namespace xelcli {

namespace {

std::uint32_t Load32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The pairs (other-name index, main-name index) of one catalogue entry, in
// city order; empty when the table is missing, damaged or has none.
std::vector<std::pair<int, int>> ReadPairs(const std::string& dataDirectory, int country) {
  std::vector<std::pair<int, int>> pairs;
  std::ifstream in(dataDirectory + "/othernames.dat", std::ios::binary);
  unsigned char header[12];
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header, "XELOTH1", 8) != 0) {
    return pairs;
  }
  const std::uint32_t entries = Load32(header + 8);
  std::uint32_t first = 0, count = 0;
  bool found = false;
  for (std::uint32_t i = 0; i < entries && !found; ++i) {
    unsigned char d[12];
    if (!in.read(reinterpret_cast<char*>(d), sizeof d)) return pairs;
    if ((d[0] | d[1] << 8) == country) {
      first = Load32(d + 4);
      count = Load32(d + 8);
      found = true;
    }
  }
  if (!found || count > 100000000u) return pairs;
  in.seekg(static_cast<std::streamoff>(12 + 12ull * entries + 8ull * first));
  std::vector<unsigned char> raw(8ull * count);
  if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()))) return pairs;
  for (std::uint32_t i = 0; i < count; ++i) {
    pairs.emplace_back(static_cast<int>(Load32(&raw[8 * i])), static_cast<int>(Load32(&raw[8 * i + 4])));
  }
  return pairs;
}

std::string CityName(int index) {
  const auto city = atlas::CityAt(index);
  return city ? city->first : "";
}

}  // namespace

std::optional<MainName> MainNameOf(const std::string& dataDirectory, int country, int index) {
  for (const auto& [other, main] : ReadPairs(dataDirectory, country)) {
    if (other != index) continue;
    if (atlas::SelectCountry(country) < 0 || main < 0 || main >= atlas::CityCount()) return std::nullopt;
    return MainName{main, CityName(main), CityName(index)};
  }
  return std::nullopt;
}

std::map<int, int> OtherNamesOf(const std::string& dataDirectory, int country) {
  std::map<int, int> others;
  for (const auto& pair : ReadPairs(dataDirectory, country)) others.insert(pair);
  return others;
}

}  // namespace xelcli
