#include "answers/answers_history.h"

#include <string>

#include "loaders/side_tables.h"
#include "text/utf8_strings.h"
#include "timezones/jurisdictions.h"
#include "answers/answers_clock.h"

namespace xel::answers {

void FillHistory(int zone, int code, bool ianaAbbreviations, XelLocalTime* out) {
  for (int k = 0; k < 2; ++k) {
    XelClockReading& r = out->readings[k];
    if (r.utcText[0] == '\0') continue;  // a reading without an offset
    const JurisdictionSpan* span = FindJurisdiction(zone, code, r.utc);
    if (span == nullptr) continue;
    if (k == out->chosen) {
      CopyUtf8(out->historyZone, sizeof out->historyZone, span->historyZone);
      CopyUtf8(out->jurisdiction, sizeof out->jurisdiction, span->jurisdiction);
    }
    // Local mean time stays "LMT": the place's own longitude gives it.
    if (!ianaAbbreviations || r.clockType == kLocalMeanTime) continue;
    const std::string abbreviation = FindAbbreviation(span->historyZone, r.utc, r.offset);
    if (!abbreviation.empty()) CopyUtf8(r.abbreviation, sizeof r.abbreviation, abbreviation);
  }
}

void FillChangeHistory(int zone, int code, int country, XelChange* row) {
  if (row->utcKnown == 0 || !HasJurisdictions(zone, code)) return;
  const JurisdictionSpan* span = FindJurisdiction(zone, code, row->utc);
  if (span != nullptr) {
    CopyUtf8(row->historyZone, sizeof row->historyZone, span->historyZone);
    CopyUtf8(row->jurisdiction, sizeof row->jurisdiction, span->jurisdiction);
  }
  if (row->offsetKnown == 0 || row->clockType == kLocalMeanTime || !HasAbbreviations()) return;
  // The abbreviation read at the change's own instant: a reading of the
  // change's local time may fall before a stretch begins or ends there.
  std::string canonical;
  if (span != nullptr) {
    canonical = span->historyZone;
  } else if (const ZoneName* own = FindZoneName(zone, code, country)) {
    canonical = own->canonical;
  }
  if (canonical.empty()) return;
  const std::string abbreviation = FindAbbreviation(canonical, row->utc, row->offset);
  if (!abbreviation.empty()) CopyUtf8(row->abbreviation, sizeof row->abbreviation, abbreviation);
}

}  // namespace xel::answers
