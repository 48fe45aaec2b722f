#include "cli/batch_rows.h"

#include <xelatlas_c.h>

#include <charconv>
#include <string>

#include "cli/civil_time.h"
#include "cli/options.h"

namespace xelcli::batch {

void Converter::Convert(const RowInput& in, std::string* out, Summary& sum) {
  for (std::size_t i = 0; i < kResultCount; ++i) out[i].clear();
  ++sum.rows;
  const KnownPlace* known = nullptr;
  try {
    known = &Resolve(in);
  } catch (const UsageError& e) {  // unreadable coordinates or text
    out[kError] = e.what();
    ++sum.bad;
    return;
  }
  if (!known->place) {
    out[kError] = known->error;
    ++sum.notFound;
    return;
  }
  for (int i = 0; i < 5; ++i) out[i] = known->fields[i];
  out[kPlaceReading] = known->fields[5];
  LocalDateTime t;
  try {
    if (in.datetime.empty()) throw BadDateTime("no local date-time");
    DateReading date = ReadDateAt(in.datetime, calendarMode_, known->place->fields[5]);
    t = date.local;
    out[kWrittenThen] = std::move(date.writtenThen);
    out[kDateWarning] = std::move(date.warning);
  } catch (const BadDateTime& e) {
    out[kError] = e.what();
    ++sum.bad;
    return;
  }
  const Place& p = *known->place;
  // The library reads the local time once: how often it occurred, both
  // readings of a repeated or skipped one, the UTC moment and the IANA
  // abbreviation where the data set carries it. Its own rule picks the
  // reading, --later the later one; a date without a time of day is read at
  // noon, by the library's rule, and has no UTC moment.
  XelLocalTime lt{};
  const int r = ReadLocalTime(p, t, later_ && t.HasTime() ? XEL_FOLD_LATER : XEL_FOLD_LIBRARY, &lt);
  if (r == XEL_TIME_NO_ANSWER && lt.lookupAnswer >= 0) {
    // A clock without an offset: its name and abbreviation only.
    out[kClock] = ClockTypeText(lt.readings[0].clockType);
    out[kAbbreviation] = lt.readings[0].libraryAbbreviation;
    ++sum.answered;
    return;
  }
  if (r != 0) {
    if (r == XEL_NO_DATA_SET) {
      out[kError] = "the data set has no time tables";
    } else {
      const int answer = r == XEL_TIME_NO_ANSWER ? lt.lookupAnswer : r;
      out[kError] = "no time information for " + p.city + " at that moment (answer " + std::to_string(answer) + ")";
    }
    ++sum.notFound;
    return;
  }
  const XelClockReading& chosen = lt.readings[lt.chosen == 1 ? 1 : 0];
  out[kClock] = ClockTypeText(chosen.clockType);
  out[kUtcOffset] = chosen.offsetText;
  out[kCertainty] = CertaintyText(lt.certainty);
  out[kCertaintyReason] = lt.certaintyReason;
  if (!t.HasTime()) {
    out[kAbbreviation] = chosen.libraryAbbreviation;
    ++sum.answered;
    return;
  }
  out[kAbbreviation] = lt.ianaAbbreviations == 1 && chosen.abbreviation[0] != '\0' ? chosen.abbreviation
                                                                                   : chosen.libraryAbbreviation;
  out[kUtc] = chosen.utcText;
  out[kOccurred] = lt.kind == XEL_TIME_REPEATED ? "twice" : lt.kind == XEL_TIME_SKIPPED ? "never" : "once";
  if (lt.kind != XEL_TIME_ONCE) {
    out[kReading] = lt.chosen == 1 ? "later" : "earlier";
    out[kEarlierOffset] = lt.readings[0].offsetText;
    out[kEarlierUtc] = lt.readings[0].utcText;
    out[kLaterOffset] = lt.readings[1].offsetText;
    out[kLaterUtc] = lt.readings[1].utcText;
  }
  ++sum.answered;
}

namespace {

// "%.5f" of arcSeconds / 3600 degrees, as printf writes it, from the
// integer: the degrees times 10^5 are arcSeconds * 250 / 9, whose fraction
// is a whole number of ninths, never a half and at least 1/18 from one; the
// double printf would round lies far nearer than that to the exact value,
// so the nearest whole number of 10^-5 degrees is printf's.
std::string FixedFive(int arcSeconds) {
  const long long a = arcSeconds < 0 ? -static_cast<long long>(arcSeconds) : arcSeconds;
  const long long units = (a * 250 + 4) / 9;  // rounded to the nearest
  char buf[32];
  char* at = buf;
  if (arcSeconds < 0) *at++ = '-';
  at = std::to_chars(at, buf + sizeof buf, units / 100000).ptr;
  *at++ = '.';
  long long fraction = units % 100000;
  for (int i = 4; i >= 0; --i, fraction /= 10) at[i] = static_cast<char>('0' + fraction % 10);
  return std::string(buf, at + 5);
}

}  // namespace

const Converter::KnownPlace& Converter::Resolve(const RowInput& in) {
  const bool byText = !TrimmedView(in.place).empty();
  key_.assign(byText ? "p" : "c");
  if (byText) {
    key_ += in.place;
  } else {
    key_ += TrimmedView(in.latitude);
    key_ += ',';
    key_ += TrimmedView(in.longitude);
  }
  if (KnownPlace* known = cache_.Find(key_)) return *known;
  KnownPlace k;
  try {
    if (byText) {
      k.place = FindPlace(Trim(in.place), PlaceDetail::kPlaceOnly);
    } else {
      if (Trim(in.latitude).empty() || Trim(in.longitude).empty()) throw UsageError("no place and no coordinates");
      double lat = ParseDecimal(Trim(in.latitude), "latitude", -90, 90);
      double lon = ParseDecimal(Trim(in.longitude), "longitude", -180, 180);
      if (!index_) index_ = std::make_unique<PlaceIndex>(dataDirectory_);
      auto near = index_->Nearest(lat, lon, 1);
      if (near.empty()) throw NoAnswer("the data set has no places");
      k.place = near[0].place;
    }
  } catch (const NoAnswer& e) {
    k.error = e.what();
  }
  if (k.place) {
    const Place& p = *k.place;
    k.fields[0] = p.city;
    k.fields[1] = p.county;
    k.fields[2] = p.country;
    k.fields[3] = FixedFive(p.latitude);
    k.fields[4] = FixedFive(p.longitude);
    // How sure the reading of the text is: "guess" when another reading is
    // close, "county" when the text named a county (the place stands for
    // it), empty otherwise.
    k.fields[5] = p.guess ? "guess" : p.countyAnswer ? "county" : "";
  }
  return cache_.Insert(key_, std::move(k));
}

}  // namespace xelcli::batch
