/* A host written in C (C99): it includes xelatlas_c.h alone, links the
 * shared library and uses only the C interface.
 *   c_host DATA_DIR PERSONAL_DIR
 * Prints what it finds; exit status 0 when every answer was as expected. */
#include <stdio.h>
#include <string.h>

#include "xelatlas_c.h"

static int failures = 0;

static void expect(int ok, const char* what) {
  if (!ok) {
    printf("FAIL: %s\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  char city[XEL_TEXT_CAPACITY], county[XEL_TEXT_CAPACITY], country[XEL_TEXT_CAPACITY];
  char abbreviation[XEL_TEXT_CAPACITY];
  int fields[6];
  short zone = 0, clock = 0;
  int index, first = 0, last = 0;
  /* Every struct of the interface goes in with its size set. */
  XelPlaceReading reading;
  XelLocalTime local;
  memset(&reading, 0, sizeof reading);
  reading.size = sizeof reading;
  memset(&local, 0, sizeof local);
  local.size = sizeof local;
  if (argc != 3) {
    fprintf(stderr, "usage: c_host DATA_DIR PERSONAL_DIR\n");
    return 2;
  }
  expect(xel_set_paths(argv[1], argv[2]) >= 20, "xel_set_paths loads the set");
  index = xel_find_city("Montr\xC3\xA9" "al, Quebec, CDN", city, sizeof city, county, sizeof county, country,
                        sizeof country, fields);
  expect(index >= 0, "xel_find_city finds Montreal");
  expect(strcmp(county, "Quebec") == 0 && strcmp(country, "Canada") == 0, "county and country");
  printf("%s, %s, %s: zone %d, code %d\n", city, county, country, fields[4], fields[3]);
  expect(xel_time_change_lookup(1950, 7, 1, 12, 0, (short)fields[4], (short)fields[3], &zone, &clock, NULL,
                                abbreviation, sizeof abbreviation) == 0,
         "xel_time_change_lookup answers");
  printf("1950-07-01 12:00: clock %d, zone %d, \"%s\"\n", clock, zone, abbreviation);
  expect(xel_find_city("Z\xFCrich, F", city, sizeof city, NULL, 0, NULL, 0, fields) == XEL_BAD_TEXT,
         "Latin-1 text is refused");
  expect(xel_revision_date(abbreviation, 4) == XEL_BUFFER_TOO_SMALL && abbreviation[0] == '\0',
         "a small buffer is reported");

  expect(xel_read_place("Montr\xC3\xA9" "al, Quebec, CDN", &reading) == 0, "xel_read_place reads Montreal");
  expect(reading.place.size == sizeof reading.place, "the nested place carries its size");
  xel_year_range(&first, &last);
  expect(first == XEL_FIRST_YEAR && last == XEL_LAST_YEAR, "one year limit");
  expect(xel_place_time(&reading.place, 1950, 7, 1, 12, 0, XEL_FOLD_LIBRARY, &local) == 0, "xel_place_time answers");
  printf("1950-07-01 12:00 at %s: %s, %s\n", reading.place.city, local.readings[local.chosen].offsetText,
         local.readings[local.chosen].utcText);
  local.size = 4;
  expect(xel_place_time(&reading.place, 1950, 7, 1, 12, 0, XEL_FOLD_LIBRARY, &local) == XEL_OUT_OF_RANGE,
         "a struct without its size is refused");
  return failures == 0 ? 0 : 1;
}
