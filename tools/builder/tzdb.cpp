#include "tzdb.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>

namespace xelb {

namespace {

constexpr std::int64_t kMinTime = std::numeric_limits<std::int64_t>::min() / 4;
constexpr std::int64_t kMaxTime = std::numeric_limits<std::int64_t>::max() / 4;

const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};
const char* const kWeekdays[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Index of the first name of which word is a prefix (case ignored), or -1.
int MatchPrefix(const std::string& word, const char* const* names, int count) {
  if (word.empty()) return -1;
  const std::string w = Lower(word);
  for (int i = 0; i < count; ++i) {
    if (std::string(names[i]).compare(0, w.size(), w) == 0) return i;
  }
  return -1;
}

// Parses [-]h[:m[:s]] into seconds; false when the text is no such time.
bool ParseHms(const std::string& text, int* seconds) {
  if (text == "-") {
    *seconds = 0;
    return true;
  }
  std::size_t i = 0;
  int sign = 1;
  if (i < text.size() && text[i] == '-') {
    sign = -1;
    ++i;
  }
  int parts[3] = {0, 0, 0};
  int part = 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      parts[part] = parts[part] * 10 + (c - '0');
      digits = true;
    } else if (c == ':' && part < 2) {
      ++part;
    } else if (c == '.') {
      // Fractional seconds are rounded away; no zone uses them after LMT.
      break;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  *seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return true;
}

// A time with an optional w/s/u (or g/z) suffix.
bool ParseZicTime(const std::string& text, ZicTime* time) {
  std::string body = text;
  time->suffix = 'w';
  if (!body.empty() && std::isalpha(static_cast<unsigned char>(body.back()))) {
    const char s = static_cast<char>(std::tolower(static_cast<unsigned char>(body.back())));
    body.pop_back();
    if (s == 'w') time->suffix = 'w';
    else if (s == 's') time->suffix = 's';
    else if (s == 'u' || s == 'g' || s == 'z') time->suffix = 'u';
    else return false;
  }
  return ParseHms(body, &time->seconds);
}

// A save amount, with an optional d (daylight) or s (standard) suffix that
// this reader does not need.
bool ParseSave(const std::string& text, int* seconds) {
  std::string body = text;
  if (!body.empty() && (body.back() == 'd' || body.back() == 's')) body.pop_back();
  return ParseHms(body, seconds);
}

bool ParseDay(const std::string& text, DaySpec* day) {
  const std::string lower = Lower(text);
  if (lower.compare(0, 4, "last") == 0) {
    const int w = MatchPrefix(text.substr(4), kWeekdays, 7);
    if (w < 0) return false;
    day->kind = DaySpec::Last;
    day->weekday = w;
    return true;
  }
  std::size_t op = text.find(">=");
  DaySpec::Kind kind = DaySpec::OnOrAfter;
  if (op == std::string::npos) {
    op = text.find("<=");
    kind = DaySpec::OnOrBefore;
  }
  if (op != std::string::npos) {
    const int w = MatchPrefix(text.substr(0, op), kWeekdays, 7);
    if (w < 0) return false;
    day->kind = kind;
    day->weekday = w;
    day->day = std::atoi(text.c_str() + op + 2);
    return day->day >= 1 && day->day <= 31;
  }
  day->kind = DaySpec::Fixed;
  day->day = std::atoi(text.c_str());
  return day->day >= 1 && day->day <= 31;
}

int Weekday(std::int64_t days) { return xel::WeekdayFromDays(days); }

std::int64_t ResolveDay(int year, int month, const DaySpec& day) {
  switch (day.kind) {
    case DaySpec::Fixed:
      return DaysFromCivil(year, month, day.day);
    case DaySpec::Last: {
      std::int64_t d = DaysFromCivil(year, month, xel::DaysInMonth(year, month));
      while (Weekday(d) != day.weekday) --d;
      return d;
    }
    case DaySpec::OnOrAfter: {
      std::int64_t d = DaysFromCivil(year, month, day.day);
      while (Weekday(d) != day.weekday) ++d;
      return d;
    }
    case DaySpec::OnOrBefore: {
      std::int64_t d = DaysFromCivil(year, month, day.day);
      while (Weekday(d) != day.weekday) --d;
      return d;
    }
  }
  return 0;
}

// UTC of a local time given with its suffix, the standard offset and the
// save in force.
std::int64_t ToUtc(std::int64_t local, char suffix, int stdoff, int save) {
  if (suffix == 'u') return local;
  if (suffix == 's') return local - stdoff;
  return local - stdoff - save;
}

std::string FormatAbbreviation(const std::string& format, const std::string& letter, int utoff, int save) {
  std::string f = format;
  const std::size_t slash = f.find('/');
  if (slash != std::string::npos) f = save != 0 ? f.substr(slash + 1) : f.substr(0, slash);
  std::size_t pos = f.find("%s");
  if (pos != std::string::npos) f.replace(pos, 2, letter == "-" ? "" : letter);
  pos = f.find("%z");
  if (pos != std::string::npos) {
    char buffer[16];
    const int a = utoff < 0 ? -utoff : utoff;
    if (a % 3600 == 0) std::snprintf(buffer, sizeof buffer, "%c%02d", utoff < 0 ? '-' : '+', a / 3600);
    else std::snprintf(buffer, sizeof buffer, "%c%02d%02d", utoff < 0 ? '-' : '+', a / 3600, a % 3600 / 60);
    f.replace(pos, 2, buffer);
  }
  return f;
}

struct RuleChange {
  std::int64_t localKey = 0;  // days * 86400 + at, for ordering
  std::int64_t utc = 0;
  int save = 0;
  std::string letter;
};

}  // namespace

bool TzDatabase::Load(const std::string& path, std::string* error, const std::string& ruleNamespace) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  std::string line;
  std::string currentZone;
  int lineNumber = 0;
  auto fail = [&](const std::string& what) {
    *error = path + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  auto parseZoneFields = [&](const std::vector<std::string>& f, std::size_t at, ZoneLine* z) {
    if (f.size() < at + 3) return false;
    if (!ParseHms(f[at], &z->stdoff)) return false;
    const std::string& r = f[at + 1];
    if (r == "-") {
      z->ruleKind = ZoneLine::None;
    } else if (std::isdigit(static_cast<unsigned char>(r[0])) || r[0] == '-') {
      z->ruleKind = ZoneLine::FixedSave;
      if (!ParseSave(r, &z->fixedSave)) return false;
    } else {
      z->ruleKind = ZoneLine::Named;
      z->rules = ruleNamespace + r;
    }
    z->format = f[at + 2];
    if (f.size() > at + 3) {
      z->hasUntil = true;
      z->untilYear = std::atoi(f[at + 3].c_str());
      if (f.size() > at + 4) {
        z->untilMonth = MatchPrefix(f[at + 4], kMonths, 12) + 1;
        if (z->untilMonth <= 0) return false;
      }
      if (f.size() > at + 5 && !ParseDay(f[at + 5], &z->untilDay)) return false;
      if (f.size() > at + 6 && !ParseZicTime(f[at + 6], &z->untilTime)) return false;
    }
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.rfind("# version ", 0) == 0) version_ = line.substr(10);
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> f;
    for (std::string w; words >> w;) f.push_back(w);
    if (f.empty()) continue;
    const std::string key = Lower(f[0]);
    if (key == "r" || key == "rule") {
      if (f.size() < 10) return fail("short rule line");
      Rule r;
      const std::string from = Lower(f[2]);
      r.from = from == "min" || from == "mi" ? 1000 : std::atoi(f[2].c_str());
      const std::string to = Lower(f[3]);
      if (to == "o" || to == "only") r.to = r.from;
      else if (to == "ma" || to == "max") r.to = 9999;
      else r.to = std::atoi(f[3].c_str());
      r.month = MatchPrefix(f[5], kMonths, 12) + 1;
      if (r.month <= 0) return fail("bad month " + f[5]);
      if (!ParseDay(f[6], &r.on)) return fail("bad day " + f[6]);
      if (!ParseZicTime(f[7], &r.at)) return fail("bad time " + f[7]);
      if (!ParseSave(f[8], &r.save)) return fail("bad save " + f[8]);
      r.letter = f[9];
      rules_[ruleNamespace + f[1]].push_back(r);
      currentZone.clear();
    } else if (key == "z" || key == "zone") {
      if (f.size() < 5) return fail("short zone line");
      currentZone = f[1];
      if (!ruleNamespace.empty() && zones_.count(currentZone) != 0) return fail("zone " + currentZone + " defined twice");
      ZoneLine z;
      if (!parseZoneFields(f, 2, &z)) return fail("bad zone line");
      zones_[currentZone].push_back(z);
      if (!z.hasUntil) currentZone.clear();
    } else if (key == "l" || key == "link") {
      if (f.size() < 3) return fail("short link line");
      links_[f[2]] = f[1];
      currentZone.clear();
    } else {
      if (currentZone.empty()) return fail("continuation line outside a zone");
      ZoneLine z;
      if (!parseZoneFields(f, 0, &z)) return fail("bad zone continuation line");
      zones_[currentZone].push_back(z);
      if (!z.hasUntil) currentZone.clear();
    }
  }
  return true;
}

std::string TzDatabase::Canonical(const std::string& name) const {
  std::string n = name;
  for (int hops = 0; hops < 8; ++hops) {
    if (zones_.count(n) != 0) return n;
    const auto link = links_.find(n);
    if (link == links_.end()) return std::string();
    n = link->second;
  }
  return std::string();
}

std::vector<Period> TzDatabase::Expand(const std::string& zone, int lastYear) const {
  std::vector<Period> out;
  const auto found = zones_.find(zone);
  if (found == zones_.end()) return out;
  const std::vector<ZoneLine>& lines = found->second;

  auto push = [&](std::int64_t start, const ZoneLine& z, int save, const std::string& letter, int lineIndex) {
    Period p;
    p.start = start;
    p.stdoff = z.stdoff;
    p.save = save;
    p.utoff = z.stdoff + save;
    p.abbreviation = FormatAbbreviation(z.format, letter, p.utoff, save);
    p.line = lineIndex;
    p.localMeanTime = z.format == "LMT";
    if (!out.empty() && out.back().utoff == p.utoff && out.back().save == p.save &&
        out.back().abbreviation == p.abbreviation && out.back().localMeanTime == p.localMeanTime) {
      return;
    }
    if (!out.empty() && out.back().start >= start) out.pop_back();
    out.push_back(p);
  };

  std::int64_t start = kMinTime;
  int carriedSave = 0;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const ZoneLine& z = lines[li];
    const int lineIndex = static_cast<int>(li);
    std::int64_t untilLocal = kMaxTime;
    if (z.hasUntil) {
      untilLocal = ResolveDay(z.untilYear, z.untilMonth, z.untilDay) * 86400 + z.untilTime.seconds;
    }
    std::int64_t until = kMaxTime;
    if (z.ruleKind != ZoneLine::Named) {
      const int save = z.ruleKind == ZoneLine::FixedSave ? z.fixedSave : 0;
      push(start, z, save, "", lineIndex);
      if (z.hasUntil) until = ToUtc(untilLocal, z.untilTime.suffix, z.stdoff, save);
      carriedSave = save;
    } else {
      const auto rs = rules_.find(z.rules);
      std::vector<RuleChange> changes;
      if (rs != rules_.end()) {
        // Every earlier year counts: the save in force at the line's start
        // may come from a change many years before it.
        const int startYear = 1000;
        int endYear = lastYear;
        if (z.hasUntil) endYear = std::min(endYear, z.untilYear + 1);
        for (const Rule& r : rs->second) {
          const int a = std::max(r.from, startYear);
          const int b = std::min(r.to, endYear);
          for (int y = a; y <= b; ++y) {
            RuleChange c;
            c.localKey = ResolveDay(y, r.month, r.on) * 86400 + r.at.seconds;
            c.save = r.save;
            c.letter = r.letter;
            // The suffix travels in utc for now; resolved below.
            c.utc = r.at.suffix == 'u' ? 0 : (r.at.suffix == 's' ? 1 : 2);
            changes.push_back(c);
          }
        }
        std::stable_sort(changes.begin(), changes.end(),
                         [](const RuleChange& x, const RuleChange& y) { return x.localKey < y.localKey; });
        int running = 0;
        for (RuleChange& c : changes) {
          const char suffix = c.utc == 0 ? 'u' : (c.utc == 1 ? 's' : 'w');
          c.utc = ToUtc(c.localKey, suffix, z.stdoff, running);
          running = c.save;
        }
      }
      // The save in force when the line starts: the latest change at or
      // before its start; none yet means standard time, with the letter of
      // the earliest rule that saves nothing.
      int save = 0;
      std::string letter;
      bool haveBefore = false;
      for (const RuleChange& c : changes) {
        if (c.utc <= start) {
          save = c.save;
          letter = c.letter;
          haveBefore = true;
        }
      }
      if (!haveBefore && rs != rules_.end()) {
        for (const RuleChange& c : changes) {
          if (c.save == 0) {
            letter = c.letter;
            break;
          }
        }
      }
      if (z.hasUntil) {
        // A wall-clock end is read with the save in force just before it:
        // the changes are taken in order while each falls before the end
        // as read with the save before that change. A change at the very
        // moment of the end (France 1945-09-16 03:00, both the rule's and
        // the line's) belongs to the next line.
        int running = save;
        for (const RuleChange& c : changes) {
          if (c.utc <= start) continue;
          if (c.utc >= ToUtc(untilLocal, z.untilTime.suffix, z.stdoff, running)) break;
          running = c.save;
        }
        until = ToUtc(untilLocal, z.untilTime.suffix, z.stdoff, running);
      }
      push(start, z, save, letter, lineIndex);
      for (const RuleChange& c : changes) {
        if (c.utc > start && c.utc < until) {
          push(c.utc, z, c.save, c.letter, lineIndex);
          carriedSave = c.save;
        }
      }
    }
    (void)carriedSave;
    start = until;
    if (until == kMaxTime) break;
  }
  if (!out.empty()) out.front().start = kMinTime;
  return out;
}

}  // namespace xelb
