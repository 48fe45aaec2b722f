#include "cli/civil_time.h"

#include <xelatlas_c.h>

#include <charconv>
#include <cstdio>

namespace xelcli {
namespace {

using namespace std::chrono;

// Exactly `digits` decimal digits at `pos`; advances `pos`.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t digits, int& out) {
  if (pos + digits > text.size()) return false;
  for (std::size_t i = pos; i < pos + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::from_chars(text.data() + pos, text.data() + pos + digits, out);
  pos += digits;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// A date at `pos`: four-digit year, two-digit month and day.
year_month_day ReadDate(std::string_view text, std::size_t& pos) {
  int y = 0, m = 0, d = 0;
  if (!ReadNumber(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, m) ||
      !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, d)) {
    throw BadDateTime("date must be YYYY-MM-DD: \"" + std::string(text) + "\"");
  }
  if (y < XEL_FIRST_YEAR || y > XEL_LAST_YEAR) {
    throw BadDateTime("year must be from " + std::to_string(XEL_FIRST_YEAR) + " to " + std::to_string(XEL_LAST_YEAR) +
                      ": \"" + std::string(text) + "\"");
  }
  year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) throw BadDateTime("no such date: \"" + std::string(text) + "\"");
  return ymd;
}

void ReadClock(std::string_view text, std::size_t& pos, LocalDateTime& t) {
  int h = 0, mi = 0, s = 0;
  bool ok = ReadNumber(text, pos, 2, h) && Expect(text, pos, ':') && ReadNumber(text, pos, 2, mi);
  if (ok && pos < text.size() && text[pos] == ':') ok = Expect(text, pos, ':') && ReadNumber(text, pos, 2, s);
  if (!ok || pos != text.size() || h > 23 || mi > 59 || s > 59) {
    throw BadDateTime("time must be HH:MM on the 24-hour clock: \"" + std::string(text) + "\"");
  }
  t.hour = h;
  t.minute = mi;
  t.second = s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

year_month_day ParseDate(std::string_view text) {
  std::size_t pos = 0;
  year_month_day ymd = ReadDate(text, pos);
  if (pos != text.size()) throw BadDateTime("date must be YYYY-MM-DD: \"" + std::string(text) + "\"");
  return ymd;
}

void ParseClockTime(std::string_view text, LocalDateTime& t) {
  std::size_t pos = 0;
  ReadClock(text, pos, t);
}

LocalDateTime ParseLocalDateTime(std::string_view raw) {
  std::string_view text = Trim(raw);
  LocalDateTime t;
  std::size_t pos = 0;
  t.date = ReadDate(text, pos);
  if (pos == text.size()) return t;
  if (text[pos] != ' ' && text[pos] != 'T') {
    throw BadDateTime("date and time must be YYYY-MM-DD HH:MM: \"" + std::string(text) + "\"");
  }
  std::string_view clock = Trim(text.substr(pos + 1));
  std::size_t at = 0;
  ReadClock(clock, at, t);
  return t;
}

std::string LocalText(const LocalDateTime& t) {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(t.date.year()),
                        static_cast<unsigned>(t.date.month()), static_cast<unsigned>(t.date.day()));
  if (t.HasTime()) {
    n += std::snprintf(buf + n, sizeof buf - n, " %02d:%02d", t.hour, t.minute);
    if (t.second != 0) std::snprintf(buf + n, sizeof buf - n, ":%02d", t.second);
  }
  return buf;
}

std::string UtcTableText(UtcInstant instant) {
  sys_days day = floor<days>(instant);
  year_month_day ymd{day};
  hh_mm_ss<seconds> hms{instant - day};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::string UtcText(UtcInstant instant) {
  std::string s = UtcTableText(instant);
  s[10] = 'T';
  return s + "Z";
}

int CurrentYear() {
  return static_cast<int>(year_month_day{floor<days>(system_clock::now())}.year());
}

}  // namespace xelcli
