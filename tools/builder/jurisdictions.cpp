#include "jurisdictions.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

namespace xelb {
namespace {

constexpr std::int64_t kBeginning = std::numeric_limits<std::int64_t>::min() / 4;
constexpr std::int64_t kEnd = std::numeric_limits<std::int64_t>::max() / 4;

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + separator.size();
  }
  return out;
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  const std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// "1918-11-11" or "1918-11-11T10:30" as UTC seconds.
bool ParseMoment(const std::string& text, std::int64_t* out) {
  int y = 0, m = 0, d = 0, hh = 0, mm = 0;
  char tail = 0;
  const int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d%c", &y, &m, &d, &hh, &mm, &tail);
  if (!(n == 3 || n == 5) || m < 1 || m > 12 || d < 1 || d > 31 || hh < 0 || hh > 23 || mm < 0 || mm > 59) {
    return false;
  }
  *out = DaysFromCivil(y, m, d) * 86400 + hh * 3600 + mm * 60;
  return true;
}

// "FR.44.57", "PL.85" , "!PL.85.2803", "RU.42=Vyborg|Primorsk", "UA.17@lat<46.66@lon<30.40".
bool ParseSelector(const std::string& word, AreaSelector* s) {
  std::string w = word;
  if (!w.empty() && w[0] == '!') {
    s->exclude = true;
    w.erase(0, 1);
  }
  std::vector<std::string> bounds = Split(w, "@");
  w = bounds[0];
  for (std::size_t k = 1; k < bounds.size(); ++k) {
    const std::string& b = bounds[k];
    const bool lat = b.rfind("lat", 0) == 0, lon = b.rfind("lon", 0) == 0;
    if (!lat && !lon) return false;
    const bool atLeast = b.compare(3, 2, ">=") == 0, below = b.compare(3, 1, "<") == 0;
    if (!atLeast && !below) return false;
    const double v = std::atof(b.c_str() + (atLeast ? 5 : 4));
    double& target = lat ? (atLeast ? s->minLat : s->maxLat) : (atLeast ? s->minLon : s->maxLon);
    target = v;
  }
  const std::size_t eq = w.find('=');
  if (eq != std::string::npos) {
    s->names = Split(w.substr(eq + 1), "|");
    w.erase(eq);
  }
  const std::vector<std::string> parts = Split(w, ".");
  if (parts.empty() || parts.size() > 3 || parts[0].size() != 2) return false;
  s->country = parts[0];
  if (parts.size() > 1) s->admin1 = parts[1];
  if (parts.size() > 2) s->admin2 = parts[2];
  return true;
}

bool Holds(const AreaSelector& s, const PlaceFacts& p) {
  if (p.country != s.country) return false;
  if (!s.admin1.empty() && p.admin1 != s.admin1) return false;
  if (!s.admin2.empty() && p.admin2 != s.admin2) return false;
  if (!s.names.empty() && std::find(s.names.begin(), s.names.end(), p.asciiName) == s.names.end()) return false;
  // Bounds: at least min, below max.
  return p.latitude >= s.minLat && p.latitude < s.maxLat && p.longitude >= s.minLon && p.longitude < s.maxLon;
}

// The period of a history in force at t (the last one starting at or before t).
const Period* InForce(const std::vector<Period>& periods, std::int64_t t) {
  const Period* found = nullptr;
  for (const Period& p : periods) {
    if (p.start > t) break;
    found = &p;
  }
  return found;
}

bool SameClock(const Period* a, const Period* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->localMeanTime && b->localMeanTime) return true;  // both: the place's own longitude
  return a->localMeanTime == b->localMeanTime && a->utoff == b->utoff && a->save == b->save;
}

// The first moment from which two histories keep the same clock for good;
// kBeginning when they always do.
std::int64_t AgreeFrom(const std::vector<Period>& a, const std::vector<Period>& b) {
  std::set<std::int64_t> starts;
  for (const Period& p : a) starts.insert(p.start);
  for (const Period& p : b) starts.insert(p.start);
  std::int64_t from = kBeginning;
  for (auto it = starts.begin(); it != starts.end(); ++it) {
    if (!SameClock(InForce(a, *it), InForce(b, *it))) {
      const auto next = std::next(it);
      from = next == starts.end() ? kEnd : *next;
    }
  }
  return from;
}

}  // namespace

bool ReadJurisdictionRules(const std::string& path, std::vector<JurisdictionRule>* rules, std::string* error) {
  std::ifstream in(path);
  if (!in) return *error = "cannot open " + path, false;
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    *error = path + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (number == 1 || line.empty()) continue;  // the header names the columns
    const std::vector<std::string> f = Split(line, "\t");
    if (f.size() != 7) return fail(std::to_string(f.size()) + " columns, 7 expected");
    JurisdictionRule r;
    r.id = f[0];
    std::istringstream words(f[1]);
    for (std::string w; words >> w;) {
      AreaSelector s;
      if (!ParseSelector(w, &s)) return fail("bad area " + w);
      r.area.push_back(std::move(s));
    }
    r.ownZone = f[2];
    for (const std::string& piece : Split(f[3], ";")) {
      const std::string p = Trim(piece);
      const std::size_t space = p.find(' '), lt = p.rfind(" < ");
      if (space == std::string::npos || lt == std::string::npos || lt < space) return fail("bad period " + p);
      JurisdictionSegment s;
      s.zone = p.substr(0, space);
      s.name = Trim(p.substr(space + 1, lt - space - 1));
      const std::string until = Trim(p.substr(lt + 3));
      if (until == "agree") {
        s.untilAgree = true;
      } else if (!ParseMoment(until, &s.until)) {
        return fail("bad moment " + until);
      }
      if (!r.segments.empty() && !r.segments.back().untilAgree && !s.untilAgree && s.until <= r.segments.back().until) {
        return fail("periods out of order");
      }
      r.segments.push_back(std::move(s));
    }
    r.source = f[4];
    r.checked = f[5];
    if (f[6] != "-") {
      for (const std::string& piece : Split(f[6], " ; ")) {
        const std::string p = Trim(piece);
        const std::size_t dots = p.find(".."), space = p.find(' ');
        UncertainSpan u;
        if (dots == std::string::npos || space == std::string::npos || !ParseMoment(p.substr(0, dots), &u.from) ||
            !ParseMoment(p.substr(dots + 2, space - dots - 2), &u.to) || u.to <= u.from) {
          return fail("bad uncertain period " + p);
        }
        u.reason = p.substr(space + 1);
        r.uncertain.push_back(std::move(u));
      }
    }
    if (r.area.empty() || r.segments.empty()) return fail("a rule needs an area and a period");
    // The library's reader keeps names of up to 63 bytes and reasons of up
    // to 160 (timezones/jurisdictions.cpp): a longer one would lose its row.
    if (r.id.empty() || r.id.size() > 63) return fail("a rule id of 1 to 63 bytes expected");
    for (const JurisdictionSegment& s : r.segments) {
      if (s.name.empty() || s.name.size() > 63 || s.zone.size() > 63) return fail("a name of 1 to 63 bytes expected");
    }
    for (const UncertainSpan& u : r.uncertain) {
      if (u.reason.size() > 160) return fail("an uncertain reason longer than 160 bytes");
    }
    rules->push_back(std::move(r));
  }
  return true;
}

bool AreaHolds(const JurisdictionRule& rule, const PlaceFacts& place) {
  bool in = false;
  for (const AreaSelector& s : rule.area) {
    if (!Holds(s, place)) continue;
    if (s.exclude) return false;
    in = true;
  }
  return in;
}

bool ComposeHistory(const TzDatabase& tz, const JurisdictionRule& rule, const std::string& ownZone,
                    std::vector<Period>* periods, std::vector<ComposedSpan>* spans, std::string* error) {
  const std::vector<Period> own = tz.Expand(ownZone, 2100);
  if (own.empty()) return *error = rule.id + ": unknown zone " + ownZone, false;
  periods->clear();
  spans->clear();
  // Each period of the rule: [from, until) with the history of its zone;
  // the line numbers are kept apart per period (the encoder folds negative
  // saves per zone line).
  std::vector<ComposedSpan> pieces;
  std::int64_t from = kBeginning;
  for (std::size_t i = 0; i <= rule.segments.size(); ++i) {
    const bool last = i == rule.segments.size();
    const std::string zone = last ? ownZone : tz.Canonical(rule.segments[i].zone);
    if (zone.empty()) return *error = rule.id + ": unknown zone " + rule.segments[i].zone, false;
    const std::vector<Period> history = last ? own : tz.Expand(zone, 2100);
    std::int64_t until = kEnd;
    if (!last) until = rule.segments[i].untilAgree ? AgreeFrom(history, own) : rule.segments[i].until;
    if (until <= from) continue;
    const Period* first = InForce(history, from);
    for (const Period& p : history) {
      if (&p != first && (p.start <= from || p.start >= until)) continue;
      Period q = p;
      q.start = std::max(p.start, from);
      q.line = static_cast<int>(i) * 1000 + p.line;
      const Period* previous = periods->empty() ? nullptr : &periods->back();
      if (previous != nullptr && SameClock(previous, &q) && previous->abbreviation == q.abbreviation) continue;
      periods->push_back(q);
    }
    if (!last && zone != ownZone) pieces.push_back(ComposedSpan{from, until, zone, rule.segments[i].name, ""});
    from = until;
  }
  if (!periods->empty()) periods->front().start = kBeginning;
  // The side table's stretches: the periods of another zone's history and
  // the uncertain periods, cut where either changes.
  std::set<std::int64_t> cuts;
  for (const ComposedSpan& p : pieces) cuts.insert(p.from), cuts.insert(p.to);
  for (const UncertainSpan& u : rule.uncertain) cuts.insert(u.from), cuts.insert(u.to);
  for (auto it = cuts.begin(); it != cuts.end() && std::next(it) != cuts.end(); ++it) {
    const std::int64_t a = *it, b = *std::next(it);
    ComposedSpan s{a, b, "", "", ""};
    for (const ComposedSpan& p : pieces) {
      if (p.from <= a && b <= p.to) s.zone = p.zone, s.name = p.name;
    }
    for (const UncertainSpan& u : rule.uncertain) {
      if (u.from <= a && b <= u.to) s.uncertain = u.reason;
    }
    if (s.zone.empty() && s.uncertain.empty()) continue;
    if (!spans->empty() && spans->back().to == a && spans->back().zone == s.zone && spans->back().name == s.name &&
        spans->back().uncertain == s.uncertain) {
      spans->back().to = b;
      continue;
    }
    spans->push_back(s);
  }
  return true;
}

}  // namespace xelb
