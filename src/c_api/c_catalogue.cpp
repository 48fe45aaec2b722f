// The C interface's set-up, settings, countries and counties: each function
// converts its texts and calls the 8-bit export.
#include <cstring>

#include "c_api/c_text.h"
#include "text/utf8_text.h"
#include "platform/platform.h"
#include "xelatlas_c.h"

using namespace xel::c_api;

namespace {

// A path for SetPathsA: where the OS names files by bytes (Linux), the
// bytes themselves, UTF-8 or not (a folder name need not be UTF-8 there);
// else UTF-8 narrowed through the table. size counts the NUL.
int PathIn(char* destination, std::size_t size, const char* utf8) {
  if (!xel::platform::PathsAreUtf8()) return ConvertIn(destination, size, utf8);
  destination[0] = '\0';
  if (utf8 == nullptr) return 0;
  const std::size_t n = std::strlen(utf8);
  if (n + 1 > size) return XEL_TEXT_TOO_LONG;
  std::memcpy(destination, utf8, n + 1);
  return 0;
}

// Name and abbreviation of a catalogue entry or alternate, as UTF-8.
int NameAndAbbreviation(int result, const char* n, const char* a, char* name, std::size_t nameSize,
                        char* abbreviation, std::size_t abbreviationSize) {
  int status = TextOut(name, nameSize, n);
  if (int s = TextOut(abbreviation, abbreviationSize, a); s != 0) status = s;
  if (status != 0) {
    ClearOut(name, nameSize);
    ClearOut(abbreviation, abbreviationSize);
  }
  return Combine(result, status);
}

}  // namespace

extern "C" {

int xel_set_paths(const char* data_dir, const char* personal_dir) {
  char data[kDataDirLimit + 1];
  char personal[kPersonalDirLimit + 1];
  if (int r = PathIn(data, sizeof data, data_dir); r != 0) return r;
  if (int r = PathIn(personal, sizeof personal, personal_dir); r != 0) return r;
  return SetPathsA(data, personal);
}

int xel_revision_date(char* out, size_t out_size) {
  char text[12] = {};
  GetRevDateA(text);
  return TextOut(out, out_size, text);
}

void xel_set_return_abbreviations(int value) { SetReturnAbbreviations(value); }
void xel_set_dup_return_flag(int value) { SetDupReturnFlag(value); }
void xel_set_illinois_treatment(int value) { SetIllinoisTreatment(value); }
void xel_set_half_hour_dst(int value) { SetHalfHourDST(value); }

int xel_country_count(void) { return GetCountryCount(); }

int xel_country_at(int index, char* name, size_t name_size, char* abbreviation, size_t abbreviation_size) {
  char n[kNarrowOut] = {};
  char a[kNarrowOut] = {};
  int result = GetCountryAtIndexA(n, a, index);
  return NameAndAbbreviation(result, n, a, name, name_size, abbreviation, abbreviation_size);
}

int xel_select_country_by_index(int index) { return SetCountryByIndex(index); }

int xel_select_country_by_name(const char* name) {
  NarrowIn<kNameLimit> n;
  if (int r = n.From(name); r != 0) return r;
  return SetCountryByNameA(n.text);
}

int xel_alternate_count(void) { return GetAlternateCount(); }

int xel_alternate_at(int index, char* name, size_t name_size, char* abbreviation, size_t abbreviation_size) {
  char n[kNarrowOut] = {};
  char a[kNarrowOut] = {};
  int result = GetAlternateAtIndexA(n, a, index);
  return NameAndAbbreviation(result, n, a, name, name_size, abbreviation, abbreviation_size);
}

int xel_county_count(void) { return GetCountyCount(); }

int xel_county_at(int index, char* name, size_t name_size) {
  char n[kNarrowOut] = {};
  int result = GetCountyAtIndexA(n, index);
  return Combine(result, TextOut(name, name_size, n));
}

int xel_county_name(int number, char* name, size_t name_size) {
  char n[kNarrowOut] = {};
  int result = GetCountyNameFromNumberA(n, number);
  return Combine(result, TextOut(name, name_size, n));
}

int xel_county_number(const char* name) {
  NarrowIn<kNameLimit> n;
  if (int r = n.From(name); r != 0) return r;
  return GetCountyNumberFromNameA(n.text);
}

}  // extern "C"
