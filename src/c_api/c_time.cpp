// The C interface's time functions: lookup, zones, changes table.
#include "c_api/c_text.h"
#include "xelatlas_c.h"

using namespace xel::c_api;

extern "C" {

int xel_time_change_lookup(short year, short month, short day, short hour, short minute, short zone,
                           short time_table_code, short* zone_out, short* clock_type, short* illinois_marker,
                           char* abbreviation, size_t abbreviation_size) {
  ClearOut(abbreviation, abbreviation_size);
  short zoneOut = zone;
  short type = 0;
  short marker = 0;
  char a[12] = {};
  int result = XELtimechangelookupA(month, day, year, hour, minute, zone, time_table_code, &zoneOut, &type, &marker, a);
  if (zone_out != nullptr) *zone_out = zoneOut;
  if (illinois_marker != nullptr) *illinois_marker = marker;
  if (result < 0) return result;
  if (clock_type != nullptr) *clock_type = type;
  return TextOut(abbreviation, abbreviation_size, a);
}

int xel_zone_count(void) { return GetZoneCount(); }

int xel_zone_name_at(int row, char* name, size_t name_size) {
  char n[kNarrowOut] = {};
  int result = GetZoneNameAtIndexA(n, row);
  return Combine(result, TextOut(name, name_size, n));
}

int xel_zone_name(int zone, char* name, size_t name_size) {
  char n[kNarrowOut] = {};
  GetZoneNameA(n, zone);
  return TextOut(name, name_size, n);
}

int xel_zone_from_name(const char* text) {
  NarrowIn<kZoneTextLimit> t;
  if (int r = t.From(text); r != 0) return r;
  return GetZoneFromNameA(t.text);
}

int xel_zone_type_abbreviation(int zone, int clock_type, char* abbreviation, size_t abbreviation_size) {
  char a[12] = {};
  GetZoneTypeAbbreviationA(a, zone, clock_type);
  return TextOut(abbreviation, abbreviation_size, a);
}

int xel_build_changes_table(int zone, int time_table_code, int last_year, int convert, int expand) {
  return BuildChangesTable(zone, time_table_code, last_year, convert, expand);
}

int xel_make_changes_table(int country, int city, int last_year, int convert, int expand) {
  return MakeChangesTable(country, city, last_year, convert, expand);
}

int xel_change_at(int index, int* zone, int* kind) {
  int z = 0;
  int k = 0;
  int result = GetChangeAtIndex(index, &z, &k);
  if (result != -3) {
    if (zone != nullptr) *zone = z;
    if (kind != nullptr) *kind = k;
  }
  return result;
}

}  // extern "C"
