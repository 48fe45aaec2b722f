#include "answers/answers_districts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "cities/city_records.h"
#include "cities/collation.h"
#include "state/zezuv_state.h"

namespace xel::answers {
namespace {

// The name before its qualifier: up to the first '(' or '>' (which end a
// name for the comparison), blanks before it dropped; empty when the name
// has no qualifier.
std::string BeforeQualifier(const char* name) {
  const char* mark = std::strpbrk(name, "(>");
  if (mark == nullptr) return std::string();
  std::string base(name, static_cast<std::size_t>(mark - name));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  return base;
}

// Kilometres between two positions in seconds of arc (a plane scaled by the
// cosine of the latitude: exact enough at a few kilometres).
double Kilometres(std::int32_t lat1, std::int32_t lon1, std::int32_t lat2, std::int32_t lon2) {
  constexpr double kKilometresPerSecond = 6371.0 * 3.14159265358979323846 / (180.0 * 3600.0);
  const double middle = (static_cast<double>(lat1) + lat2) / 2.0 / 3600.0 * 3.14159265358979323846 / 180.0;
  const double x = (static_cast<double>(lon1) - lon2) * std::cos(middle);
  const double y = static_cast<double>(lat1) - lat2;
  return std::sqrt(x * x + y * y) * kKilometresPerSecond;
}

}  // namespace

bool IsOwnDistrict(int place, int other) {
  char placeName[kCityNameSize], otherName[kCityNameSize];
  if (ReadCityName(place, placeName) < 0 || ReadCityName(other, otherName) < 0) return false;
  if (std::strpbrk(placeName, "(>") != nullptr) return false;
  const std::string base = BeforeQualifier(otherName);
  if (base.empty() || CompareNames(placeName, base.c_str()) != 0) return false;
  std::int32_t a[6], b[6];
  if (!ReadCityFields(place, a) || !ReadCityFields(other, b)) return false;
  return Kilometres(a[1], a[2], b[1], b[2]) <= kDistrictKilometres;
}

int OwnDistrictCount(int place, int first, int last) {
  char placeName[kCityNameSize], otherName[kCityNameSize];
  if (first >= last || ReadCityName(place, placeName) < 0 || std::strpbrk(placeName, "(>") != nullptr) return 0;
  int count = 0;
  for (int i = first; i <= last; ++i) {
    // Only a name with a qualifier can be a district's: read its position
    // only then.
    if (i == place || ReadCityName(i, otherName) < 0 || std::strpbrk(otherName, "(>") == nullptr) continue;
    if (IsOwnDistrict(place, i)) ++count;
  }
  return count;
}

}  // namespace xel::answers
