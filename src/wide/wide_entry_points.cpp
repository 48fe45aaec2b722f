// The UTF-16 entry points: each narrows its text arguments into buffers of
// its own, calls the 8-bit form and widens the text it answers. Inputs
// longer than a buffer are cut at the buffer's size, so no text can make
// the 8-bit form read or write past its limits.
#include "text/text_conversion.h"
#include "xelatlas.h"

using xel::NarrowTextBounded;
using xel::WidenText;
namespace CityResult = xelatlas::CityResult;

namespace {

// Buffer sizes of the 8-bit side, in bytes with the NUL.
constexpr std::size_t kNameIn = 64;
constexpr std::size_t kFindCityIn = 104;
constexpr std::size_t kSoundexIn = 256;
constexpr std::size_t kPathIn = 256;
constexpr std::size_t kZoneTextIn = 36;
constexpr std::size_t kTextOut = 64;
constexpr std::size_t kAbbreviationOut = 12;

void Clear(XelWideChar* out) {
  if (out != nullptr) out[0] = 0;
}

// Widens into the host's buffer when the 8-bit call succeeded, else leaves it empty.
void WidenOnSuccess(XelWideChar* out, const char* text, int result) {
  if (out == nullptr) return;
  if (result >= 0) {
    WidenText(out, text);
  } else {
    out[0] = 0;
  }
}

}  // namespace

int SetPathsW(const XelWideChar* dataDirectory, const XelWideChar* personalDirectory) {
  char data[kPathIn];
  char personal[kPathIn];
  NarrowTextBounded(data, sizeof data, dataDirectory);
  NarrowTextBounded(personal, sizeof personal, personalDirectory);
  return SetPathsA(data, personal);
}

void GetRevDateW(XelWideChar* revisionDate) {
  if (revisionDate == nullptr) return;
  char text[12];
  GetRevDateA(text);
  WidenText(revisionDate, text);
}

int GetCountryAtIndexW(XelWideChar* name, XelWideChar* abbreviation, int index) {
  char n[kTextOut];
  char a[kTextOut];
  int result = GetCountryAtIndexA(n, a, index);
  if (name != nullptr) WidenText(name, n);
  if (abbreviation != nullptr) WidenText(abbreviation, a);
  return result;
}

int SetCountryByNameW(const XelWideChar* name) {
  char n[kNameIn];
  NarrowTextBounded(n, sizeof n, name);
  return SetCountryByNameA(n);
}

int GetAlternateAtIndexW(XelWideChar* name, XelWideChar* abbreviation, int index) {
  char n[kTextOut];
  char a[kTextOut];
  int result = GetAlternateAtIndexA(n, a, index);
  if (name != nullptr) WidenText(name, n);
  if (abbreviation != nullptr) WidenText(abbreviation, a);
  return result;
}

short GetCountyAtIndexW(XelWideChar* name, int index) {
  char n[kTextOut];
  short result = GetCountyAtIndexA(n, index);
  WidenOnSuccess(name, n, result);
  return result;
}

int GetCountyNameFromNumberW(XelWideChar* name, int number) {
  char n[kTextOut];
  int result = GetCountyNameFromNumberA(n, number);
  WidenOnSuccess(name, n, result);
  return result;
}

int GetCountyNumberFromNameW(const XelWideChar* name) {
  char n[kNameIn];
  NarrowTextBounded(n, sizeof n, name);
  return GetCountyNumberFromNameA(n);
}

// The marker is appended in UTF-16 as the host gave it; name and marker
// together are cut to the 64-unit city-name buffer.
int GetCityAtIndexW(XelWideChar* name, int index, const XelWideChar* marker) {
  Clear(name);
  int count = GetCityCount();
  if (count < 0) return CityResult::NoCountrySelected;
  if (index < 0 || index >= count) return CityResult::OutOfRange;
  char n[kTextOut];
  int result = GetCityAtIndexA(n, index, "");
  WidenOnSuccess(name, n, result);
  if (result == 1 && name != nullptr && marker != nullptr) {
    std::size_t len = 0;
    while (name[len] != 0) ++len;
    for (std::size_t i = 0; marker[i] != 0 && len + 1 < kTextOut; ++i) name[len++] = marker[i];
    name[len] = 0;
  }
  return result;
}

int GetIndexOfCityW(const XelWideChar* name, int* insertAt) {
  char n[kNameIn];
  NarrowTextBounded(n, sizeof n, name);
  return GetIndexOfCityA(n, insertAt);
}

int GetIndexOfCityInCountyW(const XelWideChar* name, int countyNumber, int* insertAt) {
  char n[kNameIn];
  NarrowTextBounded(n, sizeof n, name);
  return GetIndexOfCityInCountyA(n, countyNumber, insertAt);
}

int FindCityW(const XelWideChar* text, XelWideChar* city, XelWideChar* county, XelWideChar* country, int* fields) {
  char t[kFindCityIn];
  char c1[kTextOut];
  char c2[kTextOut];
  char c3[kTextOut];
  NarrowTextBounded(t, sizeof t, text);
  int result = FindCityA(t, c1, c2, c3, fields);
  WidenOnSuccess(city, c1, result);
  WidenOnSuccess(county, c2, result);
  WidenOnSuccess(country, c3, result);
  return result;
}

short SoundexFirstCityW(const XelWideChar* text, XelWideChar* city, XelWideChar* county) {
  char t[kSoundexIn];
  char c1[kTextOut];
  char c2[kTextOut];
  NarrowTextBounded(t, sizeof t, text);
  short result = SoundexFirstCityA(t, c1, c2);
  if (city != nullptr) WidenText(city, c1);
  if (county != nullptr) WidenText(county, c2);
  return result;
}

short SoundexNextCityW(short id, XelWideChar* city, XelWideChar* county) {
  char c1[kTextOut];
  char c2[kTextOut];
  short result = SoundexNextCityA(id, c1, c2);
  if (city != nullptr) WidenText(city, c1);
  if (county != nullptr) WidenText(county, c2);
  return result;
}

int AddToPersonalW(const XelWideChar* name, const int* fields) {
  char n[kNameIn];
  NarrowTextBounded(n, sizeof n, name);
  return AddToPersonalA(n, fields);
}

int DeleteFromPersonalByNameW(const XelWideChar* name) {
  char n[kNameIn];
  NarrowTextBounded(n, sizeof n, name);
  return DeleteFromPersonalByNameA(n);
}

short XELtimechangelookupW(short month, short day, short year, short hour, short minute, short zone,
                           short timeTableCode, short* zoneOut, short* clockTypeOut, short* illinoisMarkerOut,
                           XelWideChar* abbreviation) {
  char a[kAbbreviationOut];
  a[0] = '\0';
  short result = XELtimechangelookupA(month, day, year, hour, minute, zone, timeTableCode, zoneOut, clockTypeOut,
                                      illinoisMarkerOut, a);
  WidenOnSuccess(abbreviation, a, result);
  return result;
}

int GetZoneNameAtIndexW(XelWideChar* name, int row) {
  char n[kTextOut];
  int result = GetZoneNameAtIndexA(n, row);
  if (name != nullptr) WidenText(name, n);
  return result;
}

void GetZoneNameW(XelWideChar* name, int zone) {
  char n[kTextOut];
  GetZoneNameA(n, zone);
  if (name != nullptr) WidenText(name, n);
}

int GetZoneFromNameW(const XelWideChar* text) {
  char t[kZoneTextIn];
  NarrowTextBounded(t, sizeof t, text);
  return GetZoneFromNameA(t);
}

void GetZoneTypeAbbreviationW(XelWideChar* abbreviation, int zone, int clockType) {
  char a[kAbbreviationOut];
  GetZoneTypeAbbreviationA(a, zone, clockType);
  if (abbreviation != nullptr) WidenText(abbreviation, a);
}
