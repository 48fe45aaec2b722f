// Local dates and times as people type them, and instants of universal
// time, on the proleptic Gregorian calendar of std::chrono.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace xelcli {

// Text that is no date or time; what() says what was expected.
struct BadDateTime : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct LocalDateTime {
  std::chrono::year_month_day date{};
  int hour = -1;  // -1: the time of day is unknown
  int minute = 0;
  int second = 0;

  bool HasTime() const { return hour >= 0; }
};

// "YYYY-MM-DD" on its own, of a year from XEL_FIRST_YEAR to XEL_LAST_YEAR
// (the years the library answers for); throws BadDateTime.
std::chrono::year_month_day ParseDate(std::string_view text);

// "HH:MM" or "HH:MM:SS" on the 24-hour clock into `t`; throws BadDateTime.
void ParseClockTime(std::string_view text, LocalDateTime& t);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]" or "YYYY-MM-DDTHH:MM[:SS]"; throws
// BadDateTime.
LocalDateTime ParseLocalDateTime(std::string_view text);

// "YYYY-MM-DD HH:MM" (":SS" when the seconds are not zero); the date alone
// when the time of day is unknown.
std::string LocalText(const LocalDateTime& t);

using UtcInstant = std::chrono::sys_seconds;

// "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcText(UtcInstant instant);

// "YYYY-MM-DD HH:MM:SS" (for tables headed UTC).
std::string UtcTableText(UtcInstant instant);

// The current year of the system clock, in UTC.
int CurrentYear();

}  // namespace xelcli
