// The C interface's cities, FindCity, soundex sessions and personal atlas.
#include <cstring>

#include "c_api/c_text.h"
#include "text/utf8_text.h"
#include "xelatlas_c.h"

using namespace xel::c_api;

namespace {

// Writes two 8-bit texts as UTF-8; on a buffer too small both are left empty.
int TwoTextsOut(const char* a, char* outA, std::size_t sizeA, const char* b, char* outB, std::size_t sizeB) {
  int status = TextOut(outA, sizeA, a);
  if (int s = TextOut(outB, sizeB, b); s != 0) status = s;
  if (status != 0) {
    ClearOut(outA, sizeA);
    ClearOut(outB, sizeB);
  }
  return status;
}

}  // namespace

extern "C" {

int xel_city_count(void) { return GetCityCount(); }

int xel_city_at(int index, const char* marker, char* name, size_t name_size) {
  ClearOut(name, name_size);
  if (marker != nullptr) {
    if (!xel::IsValidUtf8(marker)) return XEL_BAD_TEXT;
    if (std::strlen(marker) > kMarkerLimit) return XEL_TEXT_TOO_LONG;
  }
  char n[kNarrowOut] = {};
  int result = GetCityAtIndexA(n, index, "");
  if (result < 0 || name == nullptr) return result;
  if (TextOut(name, name_size, n) != 0) return XEL_BUFFER_TOO_SMALL;
  if (result == 1 && marker != nullptr) {
    const std::size_t length = std::strlen(name);
    const std::size_t extra = std::strlen(marker);
    if (length + extra + 1 > name_size) {
      name[0] = '\0';
      return XEL_BUFFER_TOO_SMALL;
    }
    std::memcpy(name + length, marker, extra + 1);
  }
  return result;
}

int xel_city_fields(int index, int* fields) { return GetDataFields(index, fields); }

int xel_city_index(const char* name, int* insert_at) {
  NarrowIn<kNameLimit> n;
  if (insert_at != nullptr) *insert_at = 0;
  if (int r = n.From(name); r != 0) return r;
  return GetIndexOfCityA(n.text, insert_at);
}

int xel_city_index_in_county(const char* name, int county_number, int* insert_at) {
  NarrowIn<kNameLimit> n;
  if (int r = n.From(name); r != 0) return r;
  return GetIndexOfCityInCountyA(n.text, county_number, insert_at);
}

int xel_find_city(const char* text, char* city, size_t city_size, char* county, size_t county_size, char* country,
                  size_t country_size, int* fields) {
  ClearOut(city, city_size);
  ClearOut(county, county_size);
  ClearOut(country, country_size);
  NarrowIn<kFindCityLimit> t;
  if (int r = t.From(text); r != 0) return r;
  char c1[kNarrowOut] = {};
  char c2[kNarrowOut] = {};
  char c3[kNarrowOut] = {};
  int scratch[6] = {};
  int result = FindCityA(t.text, c1, c2, c3, fields != nullptr ? fields : scratch);
  int status = TextOut(city, city_size, c1);
  if (int s = TextOut(county, county_size, c2); s != 0) status = s;
  if (int s = TextOut(country, country_size, c3); s != 0) status = s;
  if (status != 0) {
    ClearOut(city, city_size);
    ClearOut(county, county_size);
    ClearOut(country, country_size);
  }
  return Combine(result, status);
}

int xel_soundex_first(const char* text, char* city, size_t city_size, char* county, size_t county_size) {
  ClearOut(city, city_size);
  ClearOut(county, county_size);
  NarrowIn<kSoundexLimit> t;
  if (int r = t.From(text); r != 0) return r;
  char c1[kNarrowOut] = {};
  char c2[kNarrowOut] = {};
  int result = SoundexFirstCityA(t.text, c1, c2);
  return Combine(result, TwoTextsOut(c1, city, city_size, c2, county, county_size));
}

int xel_soundex_next(int id, char* city, size_t city_size, char* county, size_t county_size) {
  ClearOut(city, city_size);
  ClearOut(county, county_size);
  if (id < -32768 || id > 32767) return -6;  // no session has an id outside the 16-bit range
  char c1[kNarrowOut] = {};
  char c2[kNarrowOut] = {};
  int result = SoundexNextCityA(static_cast<short>(id), c1, c2);
  return Combine(result, TwoTextsOut(c1, city, city_size, c2, county, county_size));
}

int xel_soundex_close(int id) {
  if (id < -32768 || id > 32767) return -1;
  return SoundexClose(static_cast<short>(id));
}

int xel_personal_add(const char* name, const int* fields) {
  NarrowIn<kPersonalNameLimit> n;
  if (int r = n.From(name); r != 0) return r;
  return AddToPersonalA(n.text, fields);
}

int xel_personal_delete_at(int index) { return DeleteFromPersonalByIndex(index); }

int xel_personal_delete(const char* name) {
  NarrowIn<kPersonalNameLimit> n;
  if (int r = n.From(name); r != 0) return r;
  return DeleteFromPersonalByNameA(n.text);
}

}  // extern "C"
