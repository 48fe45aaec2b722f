// The fixed table of 47 standard zones: names, abbreviations, and the
// conversions between zones, names and hours.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "state/zezuv_state.h"
#include "common/text.h"
#include "timezones/zones.h"
#include "xelatlas.h"

namespace xel {

extern constexpr ZoneRow kZoneTable[kZoneRowCount] = {
    {0, "Greenwich", {"UT  ", "BST ", "BST ", "BDST", "BHDT"}},
    {900, "West Africa (+1)", {"WAT ", "EGST", "WAT ", "WAT ", "WAHD"}},
    {1800, "Azores (+2)", {"AT  ", "FDT ", "AT  ", "AT  ", "AZHD"}},
    {2700, "Brazil Zone 2 (+3)", {"BZT2", "BZ2D", "BZ2W", "XXX ", "BZHD"}},
    {3150, "Newfoundland (+3.5)", {"NST ", "NDT ", "NWT ", "NDDT", "NHDT"}},
    {3600, "Atlantic (+4)", {"AST ", "ADT ", "AWT ", "XXX ", "AHD"}},
    {4050, "Venezuela (+4.5)", {"VET ", "VET ", "VET ", "XXX ", "VHDT"}},
    {4500, "US Eastern (+5)", {"EST ", "EDT ", "EWT ", "XXX ", "EHDT"}},
    {5400, "US Central (+6)", {"CST ", "CDT ", "CWT ", "XXX ", "CHDT"}},
    {6300, "US Mountain (+7)", {"MST ", "MDT ", "MWT ", "XXX ", "MHDT"}},
    {7200, "US Pacific (+8)", {"PST ", "PDT ", "PWT ", "XXX ", "PHDT"}},
    {7650, "Pitcairn Island (+8.5)", {"PIT ", "PIDT", "PIWT", "XXX ", "PIHD"}},
    {8100, "Yukon (+9)", {"YST ", "YDT ", "YWT ", "XXX ", "YHDT"}},
    {8550, "Marquesas (+9.5)", {"MART", "MART", "MART", "XXX ", "MAHD"}},
    {9000, "Alaska-Hawaii (+10)", {"AHST", "AHDT", "AHWT", "XXX ", "AHHD"}},
    {9450, "Hawaiian (+10.5)", {"HST ", "HDT ", "HWT ", "XXX ", "HHDT"}},
    {9900, "Bering (+11)", {"BET ", "BDT ", "BWT ", "XXX ", "BHD"}},
    {10350, "Samoa (+11.5)", {"SAMT", "SAMT", "SAMT", "XXX ", "SAHD"}},
    {10800, "Intl Date Line West (+12)", {"IDLW", "IDLW", "IDLW", "XXX ", "IDLW"}},
    {-900, "Central European (-1)", {"CET ", "CEDT", "CEWT", "XXX ", "CEHD"}},
    {-1800, "Eastern European (-2)", {"EET ", "EEDT", "EETW", "XXX ", "EEHD"}},
    {-2250, "British East Africa (-2.5)", {"BEAT", "BEAT", "BEAT", "XXX ", "XXX"}},
    {-2475, "Brit. E Africa Unified (-2.75)", {"BEAUT", "BEAUT", "BEAUT", "XXX ", "XXX"}},
    {-2700, "Baghdad (-3)", {"BAT ", "BADT", "BAWT", "XXX ", "BAHD"}},
    {-3150, "Iran (-3.5)", {"IT  ", "IRDT", "IRWT", "XXX ", "IRHD"}},
    {-3600, "USSR Zone 3 (-4)", {"USZ3", "USZ3S", "USZ3", "XXX ", "UZ3HD"}},
    {-4050, "Afghanistan (-4.5)", {"AFT ", "AFDT", "AFWT", "XXX ", "AFHD"}},
    {-4500, "USSR Zone 4 (-5)", {"USZ4", "USZ4S", "USZ4", "XXX ", "UZ4HD"}},
    {-4950, "Indian (-5.5)", {"IST ", "IDT ", "IWT ", "XXX ", "IHDT"}},
    {-5175, "Nepal (-5.75)", {"NPT ", "NPT ", "NPT ", "XXX ", "NPHD"}},
    {-5400, "USSR Zone 5 (-6)", {"USZ5", "USZ5S", "USZ5", "XXX ", "UZ5HD"}},
    {-5850, "North Sumatra (-6.5)", {"NSUT", "NSDT", "NSWT", "XXX ", "NSHD"}},
    {-6300, "USSR Zone 6 (-7)", {"USZ6", "USZ6S", "USZ6", "XXX ", "UZ6HD"}},
    {-6600, "Sarawak (-7.33)", {"MALT", "MALT", "MALT", "XXX ", "MLHD"}},
    {-6750, "Java (-7.5)", {"JT  ", "JTD ", "JTW ", "XXX ", "JHD"}},
    {-7200, "Australian Western (-8)", {"AWST", "AWDT", "AWWT", "XXX ", "AWHD"}},
    {-7650, "Moluccas (-8.5)", {"MT  ", "MODT", "MOWT", "XXX ", "MOHD"}},
    {-8100, "Japan (-9)", {"JST ", "JDT ", "JWT ", "XXX ", "JHDT"}},
    {-8550, "Australian Central (-9.5)", {"ACST", "ACDT", "ACWT", "XXX ", "ACHD"}},
    {-9000, "Australian Eastern (-10)", {"AEST", "AEDT", "AEWT", "XXX ", "AEHD"}},
    {-9450, "Lord Howe Island (-10.5)", {"LHST", "LHDT", "LHWT", "XXX ", "LHHD"}},
    {-9900, "USSR Zone 10 (-11)", {"UZ10", "UZ10S", "UZ10", "XXX ", "UZ10H"}},
    {-10350, "New Zealand (-11.5)", {"NZ  ", "NZS ", "NZW ", "XXX ", "NZHD"}},
    {-10800, "New Zealand Standard (-12)", {"NZT ", "NZST", "NZWT", "XXX ", "NZHDT"}},
    {-11475, "Chatham Island (-12.75)", {"CHAST", "CHADT", "XXX ", "XXX ", "CHHD"}},
    {-11700, "Chukot Time (-13)", {"UZ12", "UZ12S", "UZ12", "XXX ", "UZ12H"}},
    {-12600, "Line Islands (-14)", {"LINT", "LINDT", "LINT", "XXX ", "LINHD"}},
};

namespace {

// Every zone of the table is a multiple of 75 from -12600 to 10800, so
// (zone + 12600) / 75 indexes a map of rows (the first row of a zone, -1
// for none), built here when the library is compiled.
constexpr int kRowMapLow = -12600;
constexpr int kRowMapHigh = 10800;
constexpr int kRowMapStep = 75;
constexpr int kRowMapSize = (kRowMapHigh - kRowMapLow) / kRowMapStep + 1;

constexpr std::array<std::int8_t, kRowMapSize> MakeRowMap() {
  std::array<std::int8_t, kRowMapSize> map{};
  for (std::int8_t& row : map) row = -1;
  for (int row = kZoneRowCount - 1; row >= 0; --row) {
    map[(kZoneTable[row].zone - kRowMapLow) / kRowMapStep] = static_cast<std::int8_t>(row);
  }
  return map;
}

constexpr bool EveryZoneMapped() {
  for (const ZoneRow& row : kZoneTable) {
    if (row.zone < kRowMapLow || row.zone > kRowMapHigh || (row.zone - kRowMapLow) % kRowMapStep != 0) return false;
  }
  return true;
}
static_assert(EveryZoneMapped(), "a zone of the table lies outside the row map");

constexpr std::array<std::int8_t, kRowMapSize> kRowMap = MakeRowMap();

}  // namespace

int FindZoneRow(int zone) {
  if (zone < kRowMapLow || zone > kRowMapHigh) return -1;
  const int offset = zone - kRowMapLow;
  return offset % kRowMapStep == 0 ? kRowMap[offset / kRowMapStep] : -1;
}

// zone / 900 rounded to hundredths is zone / 9 rounded to a whole number,
// which is never a tie, so whole numbers give exactly what printing the
// quotient with two decimals gives, and no process locale is involved: the
// decimal point is always '.'. A negative zone keeps its sign even when it
// rounds to 0 ("-0.00").
void FormatZoneHours(char* out, std::size_t size, int zone) {
  if (out == nullptr || size == 0) return;
  const long long magnitude = zone < 0 ? -static_cast<long long>(zone) : zone;
  long long hundredths = (2 * magnitude + 9) / 18;
  char buffer[32];
  char* p = buffer + sizeof buffer;
  *--p = '\0';
  *--p = static_cast<char>('0' + hundredths % 10);
  *--p = static_cast<char>('0' + hundredths / 10 % 10);
  *--p = '.';
  long long whole = hundredths / 100;
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  if (zone < 0) *--p = '-';
  CopyText(out, size, p);
}

void FormatZoneAbbreviation(char* out, std::size_t size, int zone, int clockType) {
  if (out == nullptr || size == 0) return;
  out[0] = '\0';
  if (clockType < 0 || clockType > 5) clockType = 0;
  if (clockType == 4) {
    CopyText(out, size, "LMT ");
    return;
  }
  int row = FindZoneRow(zone);
  if (row >= 0) {
    CopyText(out, size, kZoneTable[row].abbrev[clockType == 5 ? 4 : clockType]);
  } else if (zone < kNoZone) {
    FormatZoneHours(out, size, zone);
  }
}

namespace {

// For a number text [p, end) that reads out of the range of a double: true
// when its value lies too close to zero to represent (it then reads as 0, as
// a standard conversion gives), false when it is too large. Compares the
// decimal position of the first significant digit with the exponent.
bool TooSmallToRepresent(const char* p, const char* end) {
  auto digit = [&](const char* q) { return q < end && *q >= '0' && *q <= '9'; };
  if (p < end && *p == '-') ++p;
  long long integerDigits = 0, zerosAfterPoint = 0;
  bool significant = false;
  for (; digit(p); ++p) {
    if (significant || *p != '0') {
      significant = true;
      ++integerDigits;
    }
  }
  if (p < end && *p == '.') {
    for (++p; digit(p); ++p) {
      if (significant) continue;
      if (*p == '0') {
        ++zerosAfterPoint;
      } else {
        significant = true;
      }
    }
  }
  long long position = integerDigits > 0 ? integerDigits - 1 : -(zerosAfterPoint + 1);
  long long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    for (; digit(p); ++p) exponent = exponent > 1000000000 ? exponent : exponent * 10 + (*p - '0');
    if (negative) exponent = -exponent;
  }
  return position + exponent < 0;
}

// ZoneValue of a text that starts with a number of hours (digits, a point,
// a fraction, an exponent; a leading minus sign, no plus sign), rounded half
// away from zero; 30000 when no finite number can be read or the result
// does not fit a ZoneValue. A number too small to represent ("1e-400") reads
// as 0, as a standard decimal-to-floating conversion reads it.
int ZoneFromHoursText(const char* text) {
  double hours = 0.0;
  const char* end = text + std::strlen(text);
  std::from_chars_result r = std::from_chars(text, end, hours, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range && TooSmallToRepresent(text, r.ptr)) return 0;
  if (r.ec != std::errc() || !std::isfinite(hours)) return kNoZone;
  double units = std::round(hours * 900.0);
  if (!(units >= -2147483648.0 && units <= 2147483647.0)) return kNoZone;
  return static_cast<int>(units);
}

}  // namespace

}  // namespace xel

int XELATLAS_CALL GetZoneCount() { return xel::kZoneRowCount; }

// Returns the row's ZoneValue with its name in name; 30000 and an empty name
// for a row outside the table.
int XELATLAS_CALL GetZoneNameAtIndexA(char* name, int row) {
  if (name != nullptr) name[0] = '\0';
  if (row < 0 || row >= xel::kZoneRowCount) return xel::kNoZone;
  xel::CopyText(name, name == nullptr ? 0 : xel::kZoneNameSize, xel::kZoneTable[row].name);
  return xel::kZoneTable[row].zone;
}

// Writes the zone's name, its hours form when it is not in the table, or
// the empty text for 30000 and above.
void XELATLAS_CALL GetZoneNameA(char* name, int zone) {
  if (name == nullptr) return;
  name[0] = '\0';
  if (zone >= xel::kNoZone) return;
  int row = xel::FindZoneRow(zone);
  if (row >= 0) {
    xel::CopyText(name, xel::kZoneNameSize, xel::kZoneTable[row].name);
  } else {
    xel::FormatZoneHours(name, xel::kZoneNameSize, zone);
  }
}

// Returns the ZoneValue of a zone name (ASCII case ignored) or of a leading
// number of hours; 30000 when the text is neither.
int XELATLAS_CALL GetZoneFromNameA(const char* text) {
  if (text == nullptr) return xel::kNoZone;
  for (const xel::ZoneRow& row : xel::kZoneTable) {
    if (xel::EqualsAsciiNoCase(text, row.name)) return row.zone;
  }
  if (!((text[0] >= '0' && text[0] <= '9') || text[0] == '-')) return xel::kNoZone;
  return xel::ZoneFromHoursText(text);
}

// Writes the abbreviation of clockType (outside 0-5 taken as 0) in zone:
// at most 6 characters and a NUL.
void XELATLAS_CALL GetZoneTypeAbbreviationA(char* abbreviation, int zone, int clockType) {
  xel::FormatZoneAbbreviation(abbreviation, xel::kAbbrevSize, zone, clockType);
}
