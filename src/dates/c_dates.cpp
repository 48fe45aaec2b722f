// The dates section of the C interface: xel_parse_date, the calendar day
// numbers and the calendar table (xelatlas_c.h).
#include <cstdint>
#include <cstring>
#include <vector>

#include "c_api/struct_size.h"
#include "common/text.h"
#include "dates/calendars.h"
#include "dates/date_reading.h"
#include "dates/reform_table.h"
#include "state/load_stamp.h"
#include "state/zezuv_state.h"
#include "text/utf8_text.h"
#include "xelatlas_c.h"

namespace {

using namespace xel::dates;

// Country and region codes are at most this long ("GBR", "GB-SCT").
constexpr std::size_t kCodeLimit = XEL_LIMIT_PLACE_CODE;

// True when text is well-formed UTF-8: ASCII at once (dates and codes
// mostly are), anything else through the full check.
bool IsUtf8Text(const char* text) {
  const char* p = text;
  while (*p != '\0' && static_cast<unsigned char>(*p) < 0x80) ++p;
  return *p == '\0' || xel::IsValidUtf8(text);
}

// Checks a code text: 0 (null counts as empty), XEL_BAD_TEXT or XEL_TEXT_TOO_LONG.
int CheckCode(const char* code) {
  if (code == nullptr) return 0;
  if (strnlen(code, kCodeLimit + 1) > kCodeLimit) return XEL_TEXT_TOO_LONG;
  return IsUtf8Text(code) ? 0 : XEL_BAD_TEXT;
}

bool Converted(int calendar) {
  return calendar == XEL_CAL_GREGORIAN || calendar == XEL_CAL_JULIAN || calendar == XEL_CAL_FRENCH_R ||
         calendar == XEL_CAL_HEBREW;
}

XelCalendarDay DayOf(Calendar calendar, const Ymd& date) {
  return CalendarDay(static_cast<int>(calendar), date.year, date.month, date.day);
}

// Fills *out (zeroed by the caller) from row, numbered index.
void FillReform(const ReformRow& row, int index, XelCalendarReform* out) {
  out->index = index;
  xel::CopyText(out->country, sizeof out->country, row.alpha2);
  xel::CopyText(out->country3, sizeof out->country3, row.alpha3);
  xel::CopyText(out->region, sizeof out->region, row.region);
  xel::CopyText(out->area, sizeof out->area, row.area);
  out->before = static_cast<int>(row.before);
  xel::CopyText(out->otherCalendar, sizeof out->otherCalendar, row.otherCalendar);
  out->exact = row.exact ? 1 : 0;
  if (row.before == Calendar::kJulian) out->lastOld = DayOf(Calendar::kJulian, row.lastOld);
  out->firstNew = DayOf(Calendar::kGregorian, row.firstNew);
  out->yearStartsJanuary = row.yearStartsJanuary;
  // Every nested struct carries its size, the eras not used included.
  out->lastOld.size = out->firstNew.size = sizeof(XelCalendarDay);
  for (XelCalendarEra& era : out->eras) {
    era.size = sizeof era;
    era.from.size = era.until.size = sizeof(XelCalendarDay);
  }
  for (const CalendarEra& era : row.eras) {
    if (era.calendar == Calendar::kNone) continue;
    const Calendar written = era.calendar == Calendar::kSwedish ? Calendar::kSwedish : Calendar::kGregorian;
    out->eras[out->eraCount++] = XelCalendarEra{sizeof(XelCalendarEra), static_cast<int>(era.calendar),
                                                DayOf(written, era.from), DayOf(written, era.until)};
  }
  xel::CopyText(out->note, sizeof out->note, row.note);
  out->noteUntil = row.noteUntil;
  xel::CopyText(out->source, sizeof out->source, row.source);
}

bool HasText(const char* code) { return code != nullptr && *code != '\0'; }

bool IsAsciiLetters(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

// The country and region codes of catalogue entry index, from its
// abbreviation (trailing blanks removed): two letters are a US state or
// territory of the catalogue, whose entries for the states come before the
// countries and carry their postal codes; Puerto Rico's calendar is Spain's,
// so "PR" stays a country of its own. Three letters are an alpha-3 code.
// Anything else (no such entry, another form): both empty.
void EntryCodes(int index, char (&country)[XEL_LIMIT_PLACE_CODE + 1], char (&region)[XEL_LIMIT_PLACE_CODE + 1]) {
  country[0] = region[0] = '\0';
  char abbreviation[XEL_TEXT_CAPACITY] = {};
  if (index < 0 || xel_country_at(index, nullptr, 0, abbreviation, sizeof abbreviation) <= 0) return;
  std::size_t length = std::strlen(abbreviation);
  while (length > 0 && abbreviation[length - 1] == ' ') abbreviation[--length] = '\0';
  if (!IsAsciiLetters(abbreviation, length)) return;
  if (length == 2 && !(abbreviation[0] == 'P' && abbreviation[1] == 'R')) {
    xel::CopyText(country, sizeof country, "US");
    xel::CopyText(region, sizeof region, abbreviation);
  } else if (length == 2 || length == 3) {
    xel::CopyText(country, sizeof country, abbreviation);
  }
}

// The codes of an entry, made once per entry and load: a batch asks the
// same few entries row after row. The load generation and the count of
// entries (the personal atlas adds its entry after the load) say which
// catalogue they were made from; a slot of another load is remade.
struct EntryCodeSlot {
  bool made = false;
  char country[XEL_LIMIT_PLACE_CODE + 1] = {};
  char region[XEL_LIMIT_PLACE_CODE + 1] = {};
  // The calendar table's row for the codes (the table is built in: only
  // the codes depend on the load), nullptr for none.
  const ReformRow* reform = nullptr;
};
struct EntryCodeTable {
  xel::CatalogueStamp stamp;
  std::vector<EntryCodeSlot> slots;
};

const EntryCodeSlot* CachedEntryCodes(int index) {
  static EntryCodeTable table;
  const xel::ZezuvState& s = xel::State();
  if (index < 0 || index >= s.countryCount) return nullptr;
  if (table.stamp.Renew(s)) table.slots.assign(static_cast<std::size_t>(s.countryCount), EntryCodeSlot{});
  EntryCodeSlot& slot = table.slots[static_cast<std::size_t>(index)];
  if (!slot.made) {
    EntryCodes(index, slot.country, slot.region);
    slot.reform = HasText(slot.country) ? FindReform(slot.country, slot.region) : nullptr;
    slot.made = true;
  }
  return &slot;
}

// True when [p, p + length) and the struct at out overlap.
bool Overlaps(const void* p, std::size_t length, const XelDate* out) {
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  const auto b = reinterpret_cast<std::uintptr_t>(out);
  return a < b + sizeof(XelDate) && b < a + length;
}

// xel_parse_date with the calendar table's row for the codes found already
// (knownReform not null: *knownReform is FindReform's answer for them).
int ParseDate(const char* text, int calendarMode, const char* countryCode, const char* regionCode,
              const ReformRow* const* knownReform, XelDate* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  if (text == nullptr) text = "";
  // A caller's struct of this version is filled where it is, rather than a
  // copy of it copied over (1.1 kB a date); a smaller one, or one that holds
  // a text being read, gets the copy.
  // The texts are taken at their longest accepted (and its NUL) for that:
  // one near the struct gets the copy too.
  const bool inPlace = size >= sizeof(XelDate) && !Overlaps(text, kDateTextLimit + 2, out) &&
                       (countryCode == nullptr || !Overlaps(countryCode, kCodeLimit + 2, out)) &&
                       (regionCode == nullptr || !Overlaps(regionCode, kCodeLimit + 2, out));
  XelDate copy;
  XelDate& date = inPlace ? *out : copy;
  std::memset(&date, 0, sizeof date);
  int status = 0;
  if (calendarMode < XEL_CALENDAR_DEFAULT || calendarMode > XEL_CALENDAR_GREGORIAN) {
    status = XEL_OUT_OF_RANGE;
    xel::CopyText(date.message, sizeof date.message,
                  "The calendar mode is not one of XEL_CALENDAR_DEFAULT, _AUTO, _JULIAN or _GREGORIAN.");
  } else if (strnlen(text, kDateTextLimit + 1) > kDateTextLimit) {
    status = XEL_TEXT_TOO_LONG;
    xel::CopyText(date.message, sizeof date.message, "A date text is at most 255 bytes long.");
  } else {
    status = IsUtf8Text(text) ? 0 : XEL_BAD_TEXT;
    if (status == 0) status = CheckCode(countryCode);
    if (status == 0) status = CheckCode(regionCode);
    if (status != 0) {
      xel::CopyText(date.message, sizeof date.message,
                    status == XEL_BAD_TEXT ? "A text is not valid UTF-8." : "A country or region code is too long.");
    } else {
      const bool placeGiven = HasText(countryCode);
      const ReformRow* row = !placeGiven ? nullptr
                             : knownReform != nullptr ? *knownReform
                                                      : FindReform(countryCode, regionCode);
      const bool regionGiven = HasText(regionCode);
      status = ReadPlainIsoDay(text, calendarMode, row, placeGiven, regionGiven, &date)
                   ? XEL_DATE_OK
                   : ReadDate(text, calendarMode, row, placeGiven, regionGiven, &date);
    }
  }
  StampNestedSizes(&date);
  if (inPlace) {
    date.size = size;
  } else {
    xel::c_api::Deliver(date, out, size);
  }
  return status;
}

}  // namespace

extern "C" {

XELATLAS_API int XELATLAS_CALL xel_parse_date(const char* text, int calendarMode, const char* countryCode,
                                              const char* regionCode, XelDate* out) {
  return ParseDate(text, calendarMode, countryCode, regionCode, nullptr, out);
}

XELATLAS_API int XELATLAS_CALL xel_parse_date_at(const char* text, int calendarMode, int countryIndex,
                                                 XelDate* out) {
  // An index outside the catalogue reads the date at no place.
  const EntryCodeSlot* codes = CachedEntryCodes(countryIndex);
  if (codes == nullptr) return ParseDate(text, calendarMode, "", "", nullptr, out);
  return ParseDate(text, calendarMode, codes->country, codes->region, &codes->reform, out);
}

XELATLAS_API int XELATLAS_CALL xel_calendar_day_number(int calendar, int year, int month, int day,
                                                       long long* dayNumber) {
  if (dayNumber == nullptr) return XEL_OUT_OF_RANGE;
  if (!Converted(calendar)) return XEL_DATE_NOT_CONVERTED;
  switch (DayNumberOf(static_cast<Calendar>(calendar), Ymd{year, month, day}, dayNumber)) {
    case DayStatus::kOk: return 0;
    case DayStatus::kOutOfUse: return XEL_DATE_NOT_CONVERTED;
    default: return XEL_DATE_NO_SUCH_DAY;
  }
}

XELATLAS_API int XELATLAS_CALL xel_calendar_from_day_number(int calendar, long long dayNumber,
                                                            XelCalendarDay* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  Ymd date;
  if (!Converted(calendar) || !DateOf(static_cast<Calendar>(calendar), dayNumber, &date)) {
    xel::c_api::Deliver(CalendarDay(XEL_CAL_NONE, 0, 0, 0), out, size);
    return XEL_DATE_NOT_CONVERTED;
  }
  xel::c_api::Deliver(DayOf(static_cast<Calendar>(calendar), date), out, size);
  return 0;
}

XELATLAS_API int XELATLAS_CALL xel_calendar_reform_count(void) {
  std::size_t count = 0;
  ReformRows(&count);
  return static_cast<int>(count);
}

XELATLAS_API int XELATLAS_CALL xel_calendar_reform_at(int index, XelCalendarReform* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  std::size_t count = 0;
  const ReformRow* rows = ReformRows(&count);
  if (index < -1 || index >= static_cast<int>(count)) return XEL_OUT_OF_RANGE;
  XelCalendarReform reform{};
  FillReform(index == -1 ? DefaultReform() : rows[index], index, &reform);
  xel::c_api::Deliver(reform, out, xel::c_api::CallerSize(out));
  return 0;
}

XELATLAS_API int XELATLAS_CALL xel_calendar_reform(const char* countryCode, const char* regionCode,
                                                   XelCalendarReform* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  int status = CheckCode(countryCode);
  if (status == 0) status = CheckCode(regionCode);
  if (status != 0) return status;
  std::size_t count = 0;
  const ReformRow* rows = ReformRows(&count);
  const ReformRow* row = FindReform(countryCode, regionCode);
  XelCalendarReform reform{};
  if (row == nullptr) {
    FillReform(DefaultReform(), -1, &reform);
  } else {
    FillReform(*row, static_cast<int>(row - rows), &reform);
  }
  xel::c_api::Deliver(reform, out, xel::c_api::CallerSize(out));
  return 0;
}

}  // extern "C"
