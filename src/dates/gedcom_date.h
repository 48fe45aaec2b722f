// Reading a date text into its parts, without converting it: the date value
// forms of GEDCOM 5.5, 5.5.1 and 7.0 and ISO 8601 calendar dates, each with
// an optional time of day.
#pragma once

#include <cstddef>

#include "dates/calendars.h"
#include "xelatlas_c.h"

namespace xel::dates {

// The values are those of XEL_DATE_EXACT ... XEL_DATE_PHRASE.
enum class DateKind { kNone = 0, kExact, kApproximate, kBefore, kAfter, kBetween, kPeriod, kInterpreted, kPhrase };
// The values are those of XEL_APPROX_*.
enum class Approximation { kNone = 0, kAbout, kCalculated, kEstimated };
// The values are those of XEL_PRECISION_*.
enum class Precision { kNone = 0, kYear, kMonth, kDay };

// One date as written.
struct WrittenDate {
  Precision precision = Precision::kNone;
  Calendar calendar = Calendar::kNone;  // kNone: the text names no calendar
  int year = 0;                         // astronomical (BCE already applied)
  int month = 0;
  int day = 0;
  int dualYear = 0;                     // the later year of "1731/32"
};

constexpr std::size_t kDateTextLimit = XEL_LIMIT_DATE_TEXT;  // bytes of a date text
constexpr std::size_t kPhraseCapacity = 256;  // bytes of a phrase with its NUL

struct DateValue {
  DateKind kind = DateKind::kNone;
  Approximation approximation = Approximation::kNone;
  bool iso = false;
  WrittenDate parts[2];
  char phrase[kPhraseCapacity] = {};
  bool hasTime = false;
  int hour = 0, minute = 0, second = 0;
  bool hasSeconds = false;
  bool utc = false;
};

// Reads text (at most kDateTextLimit bytes, NUL-terminated) into *value.
// Returns true, or false with the reason (one English sentence) in message.
// A day is checked against its month only later, when the calendar is known.
bool ParseDateText(const char* text, DateValue* value, char* message, std::size_t messageSize);

}  // namespace xel::dates
