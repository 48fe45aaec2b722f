// Turning a date as written into days: the calendar it is read in (its
// own, the mode's, or the place's calendar of the day), the proleptic
// Gregorian days it covers and how the place wrote them then.
#pragma once

#include "dates/gedcom_date.h"
#include "dates/reform_table.h"
#include "xelatlas_c.h"

namespace xel::dates {

// A day of the C interface: calendar code, year, month (0: none), day (0:
// none), its size field set as a nested struct's is.
inline XelCalendarDay CalendarDay(int calendar, int year, int month, int day) {
  return XelCalendarDay{sizeof(XelCalendarDay), calendar, year, month, day};
}

// Sets the size field of every struct nested in *date (its parts and their
// days, present or not), as the library fills nested structs.
void StampNestedSizes(XelDate* date);

// Reads text at the place (row: its calendar table row, or nullptr when a
// place was given that has none (the rule of 1582 is used with a warning);
// placeGiven false: no place) into *out, which the caller has zeroed
// (its size field is not used). A country row's note about its parts is
// given only when no region was (regionGiven false).
// Returns an XEL_DATE_* result with out->message set.
int ReadDate(const char* text, int calendarMode, const ReformRow* row, bool placeGiven, bool regionGiven,
             XelDate* out);

// The same, quickly, for the commonest text: exactly "YYYY-MM-DD", a day of
// the Gregorian calendar from year 1, read in the Gregorian calendar (mode
// DEFAULT or GREGORIAN) at a place that wrote it so, with no note of the
// calendar table for it. True with *out (zeroed by the caller) filled as
// ReadDate fills it (whose result is then XEL_DATE_OK); false, *out
// untouched, for any other text or case, which ReadDate reads.
bool ReadPlainIsoDay(const char* text, int calendarMode, const ReformRow* row, bool placeGiven, bool regionGiven,
                     XelDate* out);

}  // namespace xel::dates
