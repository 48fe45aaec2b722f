// Clock histories by the jurisdiction of the day: the table of rules
// (data/jurisdictions.tsv), the places each rule gives a composed history,
// and the composition itself (for each period the history of the zone of
// the country the area then belonged to, from the last change on the
// history of the place's own zone).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tzdb.h"

namespace xelb {

// One period of a rule: until `until` (UTC seconds) the history of `zone`,
// the clock of `name` ("German Empire").
struct JurisdictionSegment {
  std::string zone;
  std::string name;
  std::int64_t until = 0;
  bool untilAgree = false;  // until the zone's history agrees with the own zone for good
};

struct UncertainSpan {
  std::int64_t from = 0, to = 0;
  std::string reason;
};

// A place selector of a rule's area: country, optionally its first- and
// second-level GeoNames codes, names of places, a position bound; a
// selector starting with '!' leaves places out.
struct AreaSelector {
  bool exclude = false;
  std::string country, admin1, admin2;
  std::vector<std::string> names;  // GeoNames ASCII names
  double minLat = -91, maxLat = 91, minLon = -181, maxLon = 181;
};

struct JurisdictionRule {
  std::string id;
  std::vector<AreaSelector> area;
  std::string ownZone;
  std::vector<JurisdictionSegment> segments;
  std::string source, checked;
  std::vector<UncertainSpan> uncertain;
};

// Reads the table; false with a message on a malformed row.
bool ReadJurisdictionRules(const std::string& path, std::vector<JurisdictionRule>* rules, std::string* error);

// The place's GeoNames facts a selector reads.
struct PlaceFacts {
  std::string country, admin1, admin2, asciiName;
  double latitude = 0, longitude = 0;
};

// True when the rule's area holds the place (the own zone is checked apart).
bool AreaHolds(const JurisdictionRule& rule, const PlaceFacts& place);

// One stretch of a composed history for the side table: UTC [from, to),
// the zone whose history applies and the jurisdiction's name.
struct ComposedSpan {
  std::int64_t from = 0, to = 0;
  std::string zone, name, uncertain;
};

// The composed periods of a rule for places whose own zone is ownZone
// (canonical); spans lists the stretches where another history applies.
// False with a message when a zone is unknown.
bool ComposeHistory(const TzDatabase& tz, const JurisdictionRule& rule, const std::string& ownZone,
                    std::vector<Period>* periods, std::vector<ComposedSpan>* spans, std::string* error);

}  // namespace xelb
