// Every clock change of a place (xel_place_changes): the changes table with
// the offset in force from each change, the UTC instant of each change read
// on the clock in force just before it, local mean time first, and the IANA
// abbreviation where the data set carries it.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "answers/answers_certainty.h"
#include "answers/answers_clock.h"
#include "answers/answers_history.h"
#include "answers/clock_notes.h"
#include "loaders/side_tables.h"
#include "text/utf8_strings.h"
#include "c_api/struct_size.h"
#include "state/zezuv_state.h"
#include "timezones/time_tables.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

static_assert(XEL_CHANGE_ROWS == kChangesRows, "the header's row count is the changes table's");

void SetOffset(XelChange* row, int offset) {
  row->offsetKnown = 1;
  row->offset = offset;
  FormatOffset(offset, row->offsetText, sizeof row->offsetText);
}

XelChange EmptyRow() {
  XelChange row;
  std::memset(&row, 0, sizeof row);
  row.size = sizeof row;
  return row;
}

// The rows of the place's clock history; false when there is no place or no
// changes table.
bool PlaceChanges(int entry, int city, int lastYear, std::vector<XelChange>* rows, bool* complete) {
  // Local times only (convert 0): the instants are read here, on the clock
  // in force before each change, local mean time included.
  const int n = MakeChangesTable(entry, city, lastYear, 0, 1);
  if (n < 0) return false;
  int fields[6] = {};
  if (GetDataFields(city, fields) < 0) return false;
  const int longitude = -fields[2];  // CityFields count west positive
  *complete = n < kChangesRows;

  int zone = 0, kind = 0;
  const int firstTime = n > 0 ? GetChangeAtIndex(0, &zone, &kind) : 0;
  const ZoneName* iana = FindZoneName(fields[4], fields[3], fields[5]);
  // The place with its position (CityFields [1] is its latitude).
  CertaintyPlace located = CertaintyOf(fields[4], fields[3], longitude, fields[5], nullptr);
  located.hasLatitude = true;
  located.latitude = fields[1];
  if (n == 0 || firstTime > 0) {
    // The table starts at a moment: before it, the sun's time of the place.
    XelChange lmt = EmptyRow();
    lmt.beginning = 1;
    lmt.zone = kNoZone;
    lmt.clockType = kLocalMeanTime;
    int offset = 0;
    ClockOffset(kNoZone, kLocalMeanTime, longitude, &offset);
    CopyUtf8(lmt.abbreviation, sizeof lmt.abbreviation, "LMT");
    CopyUtf8(lmt.libraryAbbreviation, sizeof lmt.libraryAbbreviation, "LMT");
    // Local mean time on the zone's side of the date line (Alaska until
    // 1867 a day ahead of the longitude's): a row for each step between
    // the sides.
    const int shift = iana != nullptr ? DateLineShift(iana->canonical, -(1LL << 50), offset) : 0;
    SetOffset(&lmt, offset + shift);
    rows->push_back(lmt);
    if (iana != nullptr) {
      int before = shift;
      for (const auto& [utc, after] : DateLineSteps(iana->canonical, offset)) {
        XelChange step = lmt;
        step.beginning = 0;
        const long long local = utc + offset + before;  // on the clock before the step
        int y, m, d;
        CivilFromDays(FloorDiv(local, 86400), &y, &m, &d);
        const long long secondOfDay = local - FloorDiv(local, 86400) * 86400;
        step.year = y, step.month = m, step.day = d;
        step.hour = static_cast<int>(secondOfDay / 3600);
        step.minute = static_cast<int>(secondOfDay / 60 % 60);
        SetOffset(&step, offset + after);
        step.utcKnown = 1;
        step.utc = utc;
        FormatUtc(step.utc, step.utcText, sizeof step.utcText);
        rows->push_back(step);
        before = after;
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    XelChange row = EmptyRow();
    const int time = GetChangeAtIndex(i, &row.zone, &row.clockType);
    char text[16] = {};  // GetZoneTypeAbbreviationA writes at most kAbbrevSize bytes
    GetZoneTypeAbbreviationA(text, row.zone, row.clockType);
    CopyUtf8(row.libraryAbbreviation, sizeof row.libraryAbbreviation, Utf8From1252(TrimmedRight(text)));
    CopyUtf8(row.abbreviation, sizeof row.abbreviation, row.libraryAbbreviation);
    int offset = 0;
    if (ClockOffset(row.zone, row.clockType, longitude, &offset)) SetOffset(&row, offset);
    if (time <= 0) {
      row.beginning = 1;
      rows->push_back(row);
      continue;
    }
    const auto packed = static_cast<std::uint32_t>(time);
    row.year = PackedYear(packed);
    row.month = PackedMonth(packed);
    row.day = PackedDay(packed);
    row.hour = PackedMinuteOfDay(packed) / 60;
    row.minute = PackedMinuteOfDay(packed) % 60;
    // The instant: the local time on the clock before the change; the
    // clock's own offset where the one before is unknown.
    const XelChange* before = rows->empty() ? nullptr : &rows->back();
    if ((before != nullptr && before->offsetKnown) || row.offsetKnown) {
      const int offsetBefore = before != nullptr && before->offsetKnown ? before->offset : row.offset;
      row.utcKnown = 1;
      row.utc = DaysFromCivil(row.year, row.month, row.day) * 86400 + row.hour * 3600 + row.minute * 60 -
                offsetBefore;
      FormatUtc(row.utc, row.utcText, sizeof row.utcText);
    }
    // A summer time of 20, 30 or 40 minutes as the clock was (as the readings
    // of xel_local_time have it).
    if (iana != nullptr && row.utcKnown && row.offsetKnown && row.clockType == 0) {
      const int save = FractionalSave(iana->canonical, row.utc);
      if (save != 0) {
        row.clockType = save == 1800 ? 5 : 1;
        row.zone += save / 4;
      }
    }
    if (row.offsetKnown) {
      JudgeCertainty(located, row.year, row.month, row.day, row.hour, row.minute, row.clockType, row.offset,
                     &row.certainty, row.certaintyReason, sizeof row.certaintyReason);
    }
    // The IANA abbreviation of the clock from this change on, where the data
    // set carries the IANA tables and they agree on the offset.
    if (row.offsetKnown) {
      XelLocalTime after;
      if (LocalTime(fields[4], fields[3], longitude, fields[5], row.year, row.month, row.day, row.hour, row.minute,
                    XEL_FOLD_LATER, &after) == 0) {
        const XelClockReading& c = after.readings[after.chosen == 1 ? 1 : 0];
        if (after.ianaAbbreviations == 1 && c.offset == row.offset && c.abbreviation[0] != '\0') {
          CopyUtf8(row.abbreviation, sizeof row.abbreviation, c.abbreviation);
        }
      }
    }
    // The history of the jurisdiction of the day from this change on.
    FillChangeHistory(fields[4], fields[3], fields[5], &row);
    rows->push_back(row);
  }
  return true;
}

}  // namespace
}  // namespace xel::answers

using namespace xel::answers;

int XELATLAS_CALL xel_place_changes(int countryIndex, int cityIndex, int lastYear, XelChange* out, int capacity,
                                    int* complete) {
  if (complete != nullptr) *complete = 1;
  if (capacity < 0 || (capacity > 0 && !xel::c_api::SizeAccepted(out)) || lastYear < kFirstYear ||
      lastYear > kLastYear) {
    return XEL_OUT_OF_RANGE;
  }
  const unsigned int stride = capacity > 0 ? xel::c_api::CallerSize(out) : 0;
  try {
    const xel::ZezuvState& s = xel::State();
    if (s.countryCount == 0) return XEL_NO_DATA_SET;
    std::vector<XelChange> rows;
    bool whole = true;
    if (!PlaceChanges(countryIndex, cityIndex, lastYear, &rows, &whole)) return XEL_UNKNOWN;
    for (int k = 0; k < capacity && k < static_cast<int>(rows.size()); ++k) {
      xel::c_api::Deliver(rows[static_cast<std::size_t>(k)], xel::c_api::Element(out, stride, k), stride);
    }
    if (complete != nullptr) *complete = whole ? 1 : 0;
    return static_cast<int>(rows.size());
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}
