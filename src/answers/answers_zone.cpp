// Zone texts in one convention (offsets east positive, IANA names, the
// library's zone names), the check of a zone against a longitude, and the
// IANA zone of a place's time table.
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "answers/clock_notes.h"
#include "loaders/side_tables.h"
#include "answers/answers_clock.h"
#include "text/utf8_strings.h"
#include "c_api/struct_size.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "timezones/zones.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

constexpr int kLargestOffset = 15 * 3600;
// A standard zone more than this far from the longitude's mean solar time
// is taken for a mistake (the widest real gap, western China on UTC+8, is
// under three hours).
constexpr int kPlausibleDistance = 4 * 3600;

bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

// Reads "[UTC|GMT|UT][+|-]h[h][[:]mm]"; false when the text is not of that
// form or carries no sign after a number. *offset in seconds east.
bool ParseOffset(std::string text, int* offset) {
  for (const char* prefix : {"UTC", "GMT", "UT"}) {
    const std::size_t n = std::strlen(prefix);
    if (text.size() >= n && EqualsNoCase(text.substr(0, n), prefix)) {
      text = text.substr(n);
      break;
    }
  }
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.empty() || text == "Z" || text == "z") {
    *offset = 0;
    return true;
  }
  if (text[0] != '+' && text[0] != '-') return false;
  const int sign = text[0] == '-' ? -1 : 1;
  std::string digits;
  int minutes = 0, hours = 0;
  const std::size_t colon = text.find(':');
  auto allDigits = [](const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  };
  if (colon != std::string::npos) {
    const std::string h = text.substr(1, colon - 1), m = text.substr(colon + 1);
    if (!allDigits(h) || h.size() > 2 || !allDigits(m) || m.size() != 2) return false;
    hours = std::stoi(h);
    minutes = std::stoi(m);
  } else {
    digits = text.substr(1);
    if (!allDigits(digits) || digits.size() > 4 || digits.size() == 3) return false;
    if (digits.size() <= 2) {
      hours = std::stoi(digits);
    } else {
      hours = std::stoi(digits.substr(0, 2));
      minutes = std::stoi(digits.substr(2));
    }
  }
  if (minutes > 59) return false;
  const int value = sign * (hours * 3600 + minutes * 60);
  if (value > kLargestOffset || value < -kLargestOffset) return false;
  *offset = value;
  return true;
}

// The standard zone in force now for a zone link, through the time tables;
// the zone itself when it is no link or the tables cannot say.
int ResolveLink(int zone, int code) {
  if (zone <= kZoneLinkBase || zone >= kNoZone) return zone;
  const platform::LocalDateTime now = platform::GetLocalDateTime();
  std::int16_t zoneOut = static_cast<std::int16_t>(zone);
  std::int16_t marker = 0;
  TimeChangeLookup(now.year, 1, 15, 12, 0, zone, code > 0 ? code : 0, &zoneOut, &marker);
  return zoneOut;
}

int ParseZone(const char* text, XelZone* out) {
  std::memset(out, 0, sizeof *out);
  out->size = sizeof *out;
  const std::size_t length = strnlen(text, 256);
  if (length > 255) return XEL_TEXT_TOO_LONG;
  if (!IsUtf8(std::string_view(text, length))) return XEL_BAD_TEXT;
  // The minus sign U+2212 of typeset offsets reads as a hyphen-minus.
  std::string t;
  for (std::size_t i = 0; i < length; ++i) {
    if (i + 2 < length && std::memcmp(text + i, "\xE2\x88\x92", 3) == 0) {
      t.push_back('-');
      i += 2;
    } else {
      t.push_back(text[i]);
    }
  }
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(0, 1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  if (t.empty()) return XEL_UNKNOWN;

  int offset = 0;
  if (ParseOffset(t, &offset)) {
    out->kind = XEL_ZONE_OFFSET;
    out->offset = offset;
    out->zone = -offset / 4;
    FormatOffset(offset, out->name, sizeof out->name);
    return 0;
  }
  if (const ZoneName* z = FindZoneByName(t)) {
    out->kind = XEL_ZONE_IANA;
    out->zone = z->zone;
    out->timeTableCode = z->code;
    const int standard = ResolveLink(z->zone, z->code);
    out->offset = standard < kNoZone ? -standard * 4 : 0;
    CopyUtf8(out->name, sizeof out->name, z->shown);
    return 0;
  }
  // The library's own zone names, with or without the offset in hours west
  // they end in ("US Eastern (+5)", "US Eastern"), then its standard-time
  // abbreviations where one row alone has the abbreviation.
  for (const ZoneRow& row : kZoneTable) {
    const std::string_view name = row.name;
    const std::size_t open = name.rfind(" (");
    if (EqualsNoCase(t, row.name) || (open != std::string_view::npos && EqualsNoCase(t, std::string(name.substr(0, open)).c_str()))) {
      out->kind = XEL_ZONE_NAME;
      out->zone = row.zone;
      out->offset = -row.zone * 4;
      CopyUtf8(out->name, sizeof out->name, row.name);
      return 0;
    }
  }
  const ZoneRow* found = nullptr;
  int matches = 0;
  for (const ZoneRow& row : kZoneTable) {
    std::string abbreviation = row.abbrev[0];
    while (!abbreviation.empty() && abbreviation.back() == ' ') abbreviation.pop_back();
    if (EqualsNoCase(abbreviation, t.c_str())) {
      found = &row;
      ++matches;
    }
  }
  if (matches == 1) {
    out->kind = XEL_ZONE_NAME;
    out->zone = found->zone;
    out->offset = -found->zone * 4;
    CopyUtf8(out->name, sizeof out->name, found->name);
    return 0;
  }
  return XEL_UNKNOWN;
}

}  // namespace
}  // namespace xel::answers

using namespace xel::answers;

int XELATLAS_CALL xel_parse_zone(const char* text, XelZone* out) {
  if (text == nullptr) text = "";  // a null text is the empty text
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  XelZone zone;
  int result;
  try {
    result = ParseZone(text, &zone);
  } catch (const std::bad_alloc&) {
    std::memset(&zone, 0, sizeof zone);
    result = XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(zone, out, size);
  return result;
}

int XELATLAS_CALL xel_zone_fits_longitude(int zone, int longitude, int* minutes) {
  if (minutes != nullptr) *minutes = 0;
  if (longitude < -kLongitudeLimit || longitude > kLongitudeLimit) return XEL_OUT_OF_RANGE;
  int standardOffset = 0, solarOffset = 0;
  if (!ClockOffset(ResolveLink(zone, 0), 0, longitude, &standardOffset)) return XEL_OUT_OF_RANGE;
  ClockOffset(xel::kNoZone, kLocalMeanTime, longitude, &solarOffset);
  // Distance of the zone's offset from mean solar time, across the date line.
  long long distance = static_cast<long long>(standardOffset) - solarOffset;
  distance = ((distance % 86400) + 86400) % 86400;
  if (distance > 43200) distance -= 86400;
  if (minutes != nullptr) *minutes = static_cast<int>(distance / 60);
  return (distance < 0 ? -distance : distance) <= kPlausibleDistance ? 1 : 0;
}

int XELATLAS_CALL xel_format_offset(int offset, char* out, size_t size) {
  if (out == nullptr || size == 0) return XEL_OUT_OF_RANGE;
  if (offset > 86400 || offset < -86400) {
    out[0] = '\0';
    return XEL_OUT_OF_RANGE;
  }
  char text[32];
  FormatOffset(offset, text, sizeof text);
  if (std::strlen(text) >= size) {
    out[0] = '\0';
    return XEL_BUFFER_TOO_SMALL;
  }
  std::memcpy(out, text, std::strlen(text) + 1);
  return 0;
}

int XELATLAS_CALL xel_iana_zone(int zone, int timeTableCode, int countryIndex, char* name, size_t size) {
  if (name == nullptr || size == 0) return XEL_OUT_OF_RANGE;
  name[0] = '\0';
  try {
    const ZoneName* z = FindZoneName(zone, timeTableCode, countryIndex);
    if (z == nullptr) return XEL_UNKNOWN;
    if (z->shown.size() >= size) return XEL_BUFFER_TOO_SMALL;
    std::memcpy(name, z->shown.c_str(), z->shown.size() + 1);
    return 0;
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}

int XELATLAS_CALL xel_answers_tables(XelAnswersTables* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const SideTableCounts c = CountSideTables();
  XelAnswersTables tables{};
  tables.zones = c.zones;
  tables.abbreviations = c.abbreviations;
  tables.ranks = c.ranks;
  tables.subdivisions = c.subdivisions;
  tables.otherNames = c.otherNames;
  const ClockNoteCounts notes = CountClockNotes();
  tables.certaintyRules = notes.rules;
  tables.clockEras = notes.eras;
  tables.clockNotesLeftOut = notes.leftOut;
  xel::c_api::Deliver(tables, out, xel::c_api::CallerSize(out));
  return 0;
}
