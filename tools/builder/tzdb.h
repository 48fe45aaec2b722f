// The IANA time-zone database in its zic source form ("tzdata.zi"), read
// with its save amounts, and the expansion of one zone into the periods of
// constant UTC offset that its rules produce.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/calendar.h"

namespace xelb {

// A day of a month as zic writes it: a fixed day, the last weekday, or the
// first weekday on or after / on or before a day.
struct DaySpec {
  enum Kind { Fixed, Last, OnOrAfter, OnOrBefore } kind = Fixed;
  int day = 1;      // Fixed, OnOrAfter, OnOrBefore
  int weekday = 0;  // 0 Sunday .. 6 Saturday
};

// A time of day with its zic suffix: 'w' wall clock, 's' standard, 'u' UTC.
struct ZicTime {
  int seconds = 0;
  char suffix = 'w';
};

struct Rule {
  int from = 0;
  int to = 0;
  int month = 1;
  DaySpec on;
  ZicTime at;
  int save = 0;  // seconds
  std::string letter;
};

struct ZoneLine {
  int stdoff = 0;  // seconds east of UTC
  enum RuleKind { None, FixedSave, Named } ruleKind = None;
  int fixedSave = 0;
  std::string rules;
  std::string format;
  bool hasUntil = false;
  int untilYear = 0;
  int untilMonth = 1;
  DaySpec untilDay;
  ZicTime untilTime;
};

// One stretch of constant clock: from `start` (UTC seconds since 1970) until
// the next period's start.
struct Period {
  std::int64_t start = 0;
  int utoff = 0;   // seconds east of UTC
  int stdoff = 0;  // the zone line's standard offset
  int save = 0;    // utoff - stdoff
  std::string abbreviation;
  int line = 0;    // the zone line that produced it
  bool localMeanTime = false;
};

class TzDatabase {
 public:
  // Reads a tzdata.zi file; false with a message when it cannot be read or
  // a line cannot be parsed. A second file (the carried backzone data lines)
  // is read with a rule namespace: its rule names are kept apart from the
  // first file's (whose names zic's compact form may shorten), and its zones
  // take the place of links of the same name; a zone the first file already
  // defines is refused.
  bool Load(const std::string& path, std::string* error, const std::string& ruleNamespace = std::string());

  const std::string& version() const { return version_; }

  // The canonical zone that a name stands for (links followed); empty when
  // the name is unknown.
  std::string Canonical(const std::string& name) const;

  // The periods of a canonical zone from its beginning through the end of
  // lastYear (rule changes after lastYear are not generated); empty when the
  // zone is unknown.
  std::vector<Period> Expand(const std::string& zone, int lastYear) const;

 private:
  std::string version_;
  std::map<std::string, std::vector<Rule>> rules_;
  std::map<std::string, std::vector<ZoneLine>> zones_;
  std::map<std::string, std::string> links_;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
using xel::CivilFromDays;
using xel::DaysFromCivil;

}  // namespace xelb
