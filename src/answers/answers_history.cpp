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

}  // namespace xel::answers
