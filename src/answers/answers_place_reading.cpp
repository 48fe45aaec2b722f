// The reading of a place text (xel_read_place): the country part tried
// against every catalogue entry it fits, in catalogue order, the county and
// city parts in each, and one sentence on what was taken or what failed.
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "answers/answers_place.h"
#include "text/utf8_strings.h"
#include "c_api/struct_size.h"
#include "catalogue/catalogue.h"
#include "cities/city_records.h"
#include "text/utf8_text.h"
#include "common/text.h"
#include "state/zezuv_state.h"
#include "world/world_reading.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

constexpr std::size_t kMaxPlaceText = XEL_LIMIT_PLACE_TEXT;
constexpr int kMaxCandidates = 8;

void SetMiss(XelPlaceReading* out, int part, const std::string& text, const std::string& message) {
  out->missPart = part;
  CopyUtf8(out->missText, sizeof out->missText, text);
  CopyUtf8(out->message, sizeof out->message, message);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// What one catalogue entry made of the text.
struct Attempt {
  int result = XEL_PLACE_NO_CITY;
  int part = XEL_PART_CITY;
  std::string text;
  std::string why;
  int city = -1;
  bool countyGiven = false;
};

Attempt TryEntry(int entry, const std::vector<std::string>& rest) {
  Attempt a;
  if (rest.empty()) {
    a.why = "there is no city part before " + EntryLabel(entry);
    return a;
  }
  if (rest.size() >= 2) {
    const std::string countyText = rest.back();
    const int county = ResolveCounty(entry, countyText);
    const std::string cityText = Join(rest, 0, rest.size() - 1);
    if (county > 0) {
      a.countyGiven = true;
      const CityOutcome found = FindCity(entry, cityText, county);
      if (found.city >= 0) {
        a.result = 0;
        a.city = found.city;
        return a;
      }
      char countyName[kCityNameSize];
      std::string countyLabel = countyText;
      if (GetCountyNameForCountry(entry, county, countyName) == 1) countyLabel = Utf8From1252(countyName);
      a.text = cityText;
      a.why = "no place named " + Quoted(cityText) + " in " + countyLabel + ", " + EntryLabel(entry);
      if (found.sameName > 0) {
        a.why += " (" + std::to_string(found.sameName) + " elsewhere in " + EntryLabel(entry) + ")";
      }
      return a;
    }
    // A city name with a comma in it, before the county is given up.
    const CityOutcome whole = FindCity(entry, Join(rest, 0, rest.size()), 0);
    if (whole.city >= 0) {
      a.result = 0;
      a.city = whole.city;
      return a;
    }
    a.result = XEL_PLACE_NO_COUNTY;
    a.part = XEL_PART_COUNTY;
    a.text = countyText;
    a.why = Quoted(countyText) + " is no county, parish or province of " + EntryLabel(entry);
    return a;
  }
  const CityOutcome found = FindCity(entry, rest[0], 0);
  if (found.city >= 0) {
    a.result = 0;
    a.city = found.city;
    return a;
  }
  a.text = rest[0];
  a.why = "no place named " + Quoted(rest[0]) + " in " + EntryLabel(entry);
  return a;
}

int ReadPlace(const char* text, XelPlaceReading* out) {
  std::memset(out, 0, sizeof *out);
  out->size = sizeof *out;
  out->answeredBy = -1;
  out->place.size = sizeof out->place;
  out->place.population = -1;
  const std::size_t length = BoundedLength(text, kMaxPlaceText + 1);
  if (length > kMaxPlaceText) {
    SetMiss(out, XEL_PART_NONE, "", "the text is longer than " + std::to_string(kMaxPlaceText) + " bytes");
    return XEL_TEXT_TOO_LONG;
  }
  if (!IsUtf8(std::string_view(text, length))) {
    SetMiss(out, XEL_PART_NONE, "", "the text is not valid UTF-8 text");
    return XEL_BAD_TEXT;
  }
  if (HasControlCharacter(text, length)) {
    SetMiss(out, XEL_PART_NONE, "", "the text holds a control character");
    return XEL_BAD_TEXT;
  }
  const ZezuvState& s = State();
  if (s.countryCount == 0) {
    SetMiss(out, XEL_PART_NONE, "", "no data set is loaded");
    return XEL_NO_DATA_SET;
  }
  std::vector<std::string> parts = SplitParts(std::string_view(text, length));
  if (parts.empty()) {
    SetMiss(out, XEL_PART_CITY, "", "the text names no place");
    return XEL_PLACE_NO_CITY;
  }

  // Without a comma: the personal atlas, then the world.
  const bool comma = std::memchr(text, ',', length) != nullptr;
  if (parts.size() == 1 && !comma) return world::ReadWorldwide(parts[0], "", out);

  // The country part: the last part, or the last two ("Korea, South"); a
  // last part naming the United States makes the part before it a state.
  struct Candidate {
    int entry;
    std::size_t consumed;
  };
  std::vector<Candidate> candidates;
  const std::size_t n = parts.size();
  std::string countryText = parts[n - 1];
  if (IsUnitedStatesForm(FoldKey(parts[n - 1]))) {
    if (n < 3) {
      // "Springfield, USA": the place is taken where one state alone has a
      // place of that name; otherwise the states that have one are named.
      const ZezuvState& s = State();
      std::vector<int> states;
      for (int e = 0; e < s.usCountryCount && e < s.countryCount; ++e) {
        if (FindCity(e, parts[0], 0).city >= 0) states.push_back(e);
      }
      if (states.size() == 1) {
        candidates.push_back({states[0], 1});
      } else if (states.empty()) {
        SetMiss(out, XEL_PART_CITY, parts[0],
                "no place named " + Quoted(parts[0]) + " in any US state or territory");
        return XEL_PLACE_NO_CITY;
      } else {
        std::string message = Quoted(parts[n - 1]) + " needs the state as well: \"City, State\" or \"City, State, " +
                              parts[n - 1] + "\"; " + std::to_string(states.size()) + " states have a place named " +
                              Quoted(parts[0]) + ":";
        for (std::size_t k = 0; k < states.size(); ++k) {
          if (k == 12) {
            message += " ...";
            break;
          }
          message += (k == 0 ? " " : ", ") + Utf8From1252(s.countries[states[k]].abbrev);
        }
        SetMiss(out, XEL_PART_COUNTRY, parts[n - 1], message);
        return XEL_PLACE_NO_COUNTRY;
      }
    } else {
      countryText = parts[n - 2];
      for (int e : MatchEntries(parts[n - 2], true)) candidates.push_back({e, 2});
      if (candidates.empty()) {
        SetMiss(out, XEL_PART_COUNTRY, parts[n - 2], Quoted(parts[n - 2]) + " is no US state or territory");
        return XEL_PLACE_NO_COUNTRY;
      }
    }
  } else {
    for (int e : MatchEntries(parts[n - 1], false)) candidates.push_back({e, 1});
    if (n >= 3) {
      for (int e : MatchEntries(parts[n - 2] + ", " + parts[n - 1], false)) {
        bool known = false;
        for (const Candidate& c : candidates) known = known || c.entry == e;
        if (!known) candidates.push_back({e, 2});
      }
    }
    if (candidates.empty()) {
      // A last part that names no entry: the first part searched worldwide.
      if (world::ReadWorldwide(parts[0], Join(parts, 1, n), out) == 0) return 0;
      SetMiss(out, XEL_PART_COUNTRY, parts[n - 1],
              Quoted(parts[n - 1]) + " names no country, state or province of the catalogue");
      return XEL_PLACE_NO_COUNTRY;
    }
  }
  if (candidates.size() > static_cast<std::size_t>(kMaxCandidates)) candidates.resize(kMaxCandidates);
  out->candidateCount = static_cast<int>(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) out->candidates[k] = candidates[k].entry;

  std::vector<Attempt> attempts;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const std::vector<std::string> rest(parts.begin(), parts.end() - static_cast<long>(candidates[k].consumed));
    Attempt a = TryEntry(candidates[k].entry, rest);
    if (a.result == 0) {
      NameRun run;
      if (!FillPlace(candidates[k].entry, a.city, &out->place, &run)) {
        a.result = XEL_PLACE_NO_CITY;
        a.why = "the place's record cannot be read";
        attempts.push_back(a);
        continue;
      }
      out->answeredBy = static_cast<int>(k);
      out->countyGiven = a.countyGiven ? 1 : 0;
      out->alternativeCount = static_cast<int>(Alternatives(candidates[k].entry, a.city, &run).size());
      SetCountryByIndex(candidates[k].entry);
      std::string message = "taken: " + std::string(out->place.city);
      if (out->place.mainName[0] != '\0') message += " (another name of " + std::string(out->place.mainName) + ")";
      if (out->place.county[0] != '\0') message += ", " + std::string(out->place.county);
      message += ", " + EntryLabel(candidates[k].entry);
      if (out->place.sameNameCount > 1) {
        message += out->place.populationRank == 1 ? "; the most populous of " : "; one of ";
        message += std::to_string(out->place.sameNameCount) + " places of this name";
      }
      if (!attempts.empty() || candidates.size() > 1) {
        message += "; " + Quoted(countryText) + " fits " + std::to_string(candidates.size()) +
                   " catalogue entries";
        for (const Attempt& failed : attempts) message += "; " + failed.why;
      }
      CopyUtf8(out->message, sizeof out->message, message);
      return 0;
    }
    attempts.push_back(a);
  }
  // Nothing answered: report the first entry's miss, naming every entry tried.
  const Attempt& first = attempts.front();
  std::string message = first.why;
  for (std::size_t k = 1; k < attempts.size(); ++k) message += "; " + attempts[k].why;
  SetMiss(out, first.part, first.text, message);
  return first.result;
}

}  // namespace
}  // namespace xel::answers

using namespace xel::answers;

int XELATLAS_CALL xel_read_place(const char* text, XelPlaceReading* out) {
  if (text == nullptr) text = "";  // a null text is the empty text
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  XelPlaceReading reading;
  int result;
  try {
    result = ReadPlace(text, &reading);
  } catch (const std::bad_alloc&) {
    std::memset(&reading, 0, sizeof reading);
    reading.answeredBy = -1;
    reading.place.size = sizeof reading.place;
    reading.place.population = -1;
    result = XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(reading, out, size);
  return result;
}
