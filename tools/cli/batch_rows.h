// batch: the conversion of one row, whatever its format: the place (a place
// text, or the nearest place to a position), the local date-time read at it
// by the library, and the result columns.
#pragma once

#include <cctype>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/batch_place_cache.h"
#include "cli/batch_progress.h"
#include "cli/place.h"
#include "cli/place_index.h"

namespace xelcli::batch {

// The result columns, in their order.
inline const char* const kResultColumns[] = {
    "found_city",         "found_county", "found_country",    "found_latitude", "found_longitude", "clock",
    "abbreviation",       "utc_offset",   "utc",              "occurred",       "reading",         "earlier_utc_offset",
    "earlier_utc",        "later_utc_offset", "later_utc",    "error",          "written_then",    "date_warning",
    "certainty",          "certainty_reason", "place_reading"};
inline constexpr std::size_t kResultCount = sizeof kResultColumns / sizeof kResultColumns[0];
// Positions in kResultColumns.
enum Result : std::size_t {
  kCity, kCounty, kCountry, kLatitude, kLongitude, kClock, kAbbreviation, kUtcOffset, kUtc,
  kOccurred, kReading, kEarlierOffset, kEarlierUtc, kLaterOffset, kLaterUtc, kError,
  // The day as the place wrote it then when that differs from the date given
  // ("1699-12-21 (Julian)"), and the date reader's warning (an Old Style
  // year, a calendar of the day not known, ...), then whether the zone's
  // history is known to hold there then and why not, and how sure the
  // reading of the place text is: added after "error" so that the columns
  // before keep their places.
  kWrittenThen, kDateWarning, kCertainty, kCertaintyReason, kPlaceReading
};
static_assert(kPlaceReading + 1 == kResultCount);

inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// s without its leading and trailing blanks (spaces, tabs, carriage returns).
inline std::string_view TrimmedView(const std::string& s) {
  const std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return std::string_view(s).substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

inline std::string Trim(const std::string& s) { return std::string(TrimmedView(s)); }

// One row's input, whatever the format.
struct RowInput {
  std::string place, latitude, longitude, datetime;
};

// Converts rows; places already looked up are remembered for the run.
class Converter {
 public:
  // calendarMode: how a date without a calendar of its own is read (XEL_CALENDAR_*).
  Converter(std::string dataDirectory, bool later, int calendarMode = XEL_CALENDAR_DEFAULT)
      : dataDirectory_(std::move(dataDirectory)), later_(later), calendarMode_(calendarMode) {}

  // The result fields of one row, kResultCount of them, counted in `sum`.
  void Convert(const RowInput& in, std::string* out, Summary& sum);

 private:
  // A place already looked up, its output fields rendered once.
  struct KnownPlace {
    std::optional<Place> place;
    std::string error;
    std::string fields[6];  // found_city .. found_longitude, then place_reading
  };

  const KnownPlace& Resolve(const RowInput& in);

  std::string dataDirectory_;
  bool later_;
  int calendarMode_;
  PlaceCache<KnownPlace> cache_;
  std::string key_;  // the key of the row being resolved
  std::unique_ptr<PlaceIndex> index_;
};

}  // namespace xelcli::batch
