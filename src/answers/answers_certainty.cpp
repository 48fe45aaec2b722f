// The certainty of a clock answer. The IANA database gives every moment of
// a place the history of the zone it lies in today, and promises agreement
// only since 1970; where its own sources say that local practice differed
// (US daylight saving by local option, Indiana, Louisville, Detroit), or
// where a zone boundary ran nearby before 1970, the answer is marked
// uncertain with the reason of the rule that speaks. The rules are rows of
// the set's "xelcertainty.txt" (tools/builder/data/certainty.tsv), tried in
// table order: the first that speaks gives the reason.
#include "answers/answers_certainty.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "answers/answers_clock.h"
#include "answers/clock_notes.h"
#include "common/calendar.h"
#include "loaders/side_tables.h"
#include "near/near_index.h"
#include "state/zezuv_state.h"
#include "text/utf8_strings.h"
#include "timezones/jurisdictions.h"
#include "timezones/zones.h"

namespace xel::answers {
namespace {

// Nearest places looked at by a boundary rule: enough to meet a place of
// another clock within the radius in the densest parts of the set.
constexpr std::size_t kBoundaryNeighbours = 24;

double Degrees(int seconds) { return seconds / 3600.0; }

// Cached entries of NearbyTables before the cache starts again.
constexpr std::size_t kMostCachedPositions = 100000;

// The time tables of the places among the kBoundaryNeighbours nearest to
// (latitude, longitude) within radius km, each with its nearest place,
// nearest first.
std::vector<NearbyTable> ListTables(NearIndex& index, double latitude, double longitude, int radiusKm) {
  std::vector<NearbyTable> tables;
  std::vector<nearest::Hit> hits;
  std::vector<std::uint32_t> tied;
  // Where places at the last distance kept were left out, which of them
  // are kept changes no table when they all keep one clock at one
  // longitude in one entry; otherwise the tree's choice is taken.
  bool alike = nearest::NearestWithinByGrid(index, latitude, longitude, kBoundaryNeighbours, radiusKm, &hits, &tied);
  for (std::size_t i = 1; alike && i < tied.size(); ++i) {
    const NearPlace &a = index.places[tied[0]], &b = index.places[tied[i]];
    alike = a.zone == b.zone && a.code == b.code && a.country == b.country && a.longitude == b.longitude;
  }
  if (!alike) hits = nearest::NearestWithinByTree(index, latitude, longitude, kBoundaryNeighbours, radiusKm);
  for (const nearest::Hit& h : hits) {
    const NearPlace& p = index.places[h.id];
    bool known = false;
    for (const NearbyTable& t : tables) known = known || (t.zone == p.zone && t.code == p.code);
    if (!known) tables.push_back(NearbyTable{p.zone, p.code, p.country, p.longitude, h.kilometres});
  }
  return tables;
}

// ListTables for the place, found once per position and radius for the
// loaded set; none (the list not made) where every place within the radius
// keeps the place's own table, as most places away from a zone's edge: the
// one caller passes over the place's own table.
const std::vector<NearbyTable>& TablesNear(const CertaintyPlace& place, int radiusKm) {
  static const std::vector<NearbyTable> kNone;
  auto* cache = NearbyTables();
  NearIndex* index = nearest::CurrentNearIndex();
  if (cache == nullptr || index == nullptr) return kNone;
  const double latitude = Degrees(place.latitude), longitude = Degrees(place.longitude);
  const std::uint64_t key = (static_cast<std::uint64_t>(place.latitude + 90 * 3600) << 40) |
                            (static_cast<std::uint64_t>(place.longitude + 180 * 3600) << 16) |
                            static_cast<std::uint64_t>(radiusKm);
  const auto found = cache->find(key);
  if (found != cache->end()) {
    TablesNearby& near = found->second;
    if (near.listed) return near.tables;
    if (near.soleZone == place.zone && near.soleCode == place.code) return kNone;
    // A place of another table at the position: the list is needed now.
    near.tables = ListTables(*index, latitude, longitude, radiusKm);
    near.listed = true;
    return near.tables;
  }
  if (cache->size() >= kMostCachedPositions) cache->clear();
  TablesNearby near;
  if (nearest::OtherTableWithin(*index, latitude, longitude, radiusKm, place.zone, place.code)) {
    near.listed = true;
    near.tables = ListTables(*index, latitude, longitude, radiusKm);
  } else {
    near.soleZone = place.zone;
    near.soleCode = place.code;
  }
  TablesNearby& kept = cache->emplace(key, std::move(near)).first->second;
  return kept.listed ? kept.tables : kNone;
}

// A place on another clock than `offset` within the rule's radius: its IANA
// zone and distance into *what. The clock of each nearby time table is read
// at the same local date and time.
bool OtherClockNearby(const CertaintyRule& rule, const CertaintyPlace& place, int year, int month, int day, int hour,
                      int minute, int offset, std::string* what) {
  for (const NearbyTable& t : TablesNear(place, rule.radiusKm)) {
    if (t.zone == place.zone && t.code == place.code) continue;
    std::int16_t zoneOut = static_cast<std::int16_t>(t.zone), marker = 0;
    const int clock = TimeChangeLookup(year, month, day, hour, minute, t.zone, t.code, &zoneOut, &marker);
    int other = 0;
    if (clock < 0 || !ClockOffset(zoneOut, clock, t.longitude, &other)) continue;
    // Local mean times of nearby places differ by their longitudes only.
    if (std::abs(other - offset) < 60) continue;
    const ZoneName* z = FindZoneName(t.zone, t.code, t.country);
    char text[96];
    std::snprintf(text, sizeof text, " (%s, %.0f km)", z != nullptr ? z->shown.c_str() : "another zone", t.kilometres);
    *what = text;
    return true;
  }
  return false;
}

// The rules of the data set: XEL_CERTAINTY_* of the first rule that speaks,
// its reason in *reason.
int FromRules(const CertaintyPlace& place, const ZoneName& iana, int year, int month, int day, int hour,
              int minute, int clockType, int offset, std::string* reason) {
  const long long today = DaysFromCivil(year, month, day);
  const std::vector<CertaintyRule>& rules = CertaintyRules();
  // The rules of the zone, in table order: those its notes list, or each
  // rule matched here for a zone row of no loaded table.
  const ClockNotes::ZoneNotes* notes = NotesOfZone(iana);
  const std::size_t count = notes != nullptr ? notes->rules.size() : rules.size();
  for (std::size_t i = 0; i < count; ++i) {
    const CertaintyRule& rule = rules[notes != nullptr ? notes->rules[i] : i];
    if (notes == nullptr && !RuleZoneMatches(rule.zone, iana.canonical)) continue;
    if (today < rule.fromDay || today >= rule.untilDay) continue;
    if (rule.summer && (month < 4 || month > 10)) continue;
    if (rule.boundary) {
      // A place under local mean time keeps its own clock whatever the boundary.
      if (clockType == kLocalMeanTime) continue;
      if (!place.hasLatitude) return *reason = rule.reason, XEL_CERTAINTY_UNJUDGED;
      std::string what;
      if (!OtherClockNearby(rule, place, year, month, day, hour, minute, offset, &what)) continue;
      *reason = rule.reason + what;
      return XEL_CERTAINTY_UNCERTAIN;
    }
    if (rule.radiusKm > 0) {
      if (!place.hasLatitude) return *reason = rule.reason, XEL_CERTAINTY_UNJUDGED;
      const double km = nearest::GreatCircleKm(Degrees(place.latitude), Degrees(place.longitude),
                                               Degrees(rule.latitude), Degrees(rule.longitude));
      if (km <= rule.radiusKm) continue;
    }
    *reason = rule.reason;
    return XEL_CERTAINTY_UNCERTAIN;
  }
  return XEL_CERTAINTY_RECORDED;
}

}  // namespace

CertaintyPlace CertaintyOf(int zone, int code, int longitude, int country, const XelPlace* place) {
  CertaintyPlace p;
  p.zone = zone;
  p.code = code;
  p.longitude = longitude;
  p.country = country;
  if (place != nullptr) {
    p.hasLatitude = true;
    p.latitude = place->latitude;
  }
  return p;
}

void JudgeCertainty(const CertaintyPlace& place, int year, int month, int day, int hour, int minute, int clockType,
                    int offset, int* certainty, char* reason, std::size_t size) {
  *certainty = XEL_CERTAINTY_RECORDED;
  if (hour < 0) hour = 12, minute = 0;
  if (size > 0) reason[0] = '\0';
  const ZoneName* iana =
      place.zoneNameKnown ? place.zoneName : FindZoneName(place.zone, place.code, place.country);
  if (iana == nullptr) return;  // without the zone table no rule can name the place's zone
  std::string why;
  // Each source of doubt in turn; the first that speaks is the answer's.
  // The rules of the set come first; a further source (a clock history
  // composed of several zones, uncertain where they disagree) is asked
  // after them, while judged is still RECORDED.
  int judged = FromRules(place, *iana, year, month, day, hour, minute, clockType, offset, &why);
  // Then the clock history of the jurisdiction of the day: a rule of the
  // set's jurisdiction table may mark a period uncertain (two histories
  // that disagree where the evidence does not decide). Its rows are keyed
  // by the UTC moment of the reading.
  if (judged == XEL_CERTAINTY_RECORDED) {
    const long long utc = DaysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL - offset;
    if (JurisdictionUncertainAt(place.code, utc, &why)) judged = XEL_CERTAINTY_UNCERTAIN;
  }
  if (judged != XEL_CERTAINTY_RECORDED) {
    *certainty = judged;
    if (judged == XEL_CERTAINTY_UNJUDGED) why = "not judged without the place's latitude: " + why;
    CopyUtf8(reason, size, why);
  }
}

void SetCertainty(const CertaintyPlace& place, int year, int month, int day, int hour, int minute,
                  XelLocalTime* answer) {
  const XelClockReading& r = answer->readings[answer->chosen == 1 ? 1 : 0];
  JudgeCertainty(place, year, month, day, hour, minute, r.clockType, r.offset, &answer->certainty,
                 answer->certaintyReason, sizeof answer->certaintyReason);
}

}  // namespace xel::answers
