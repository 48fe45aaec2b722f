#include "world/world_reading.h"

#include <string>

#include "answers/answers_place.h"
#include "text/utf8_strings.h"
#include "state/zezuv_state.h"
#include "world/world_search.h"
#include "xelatlas.h"

namespace xel::world {
namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

void KeepHint(const std::string& hint, XelPlaceReading* out) {
  if (hint.empty()) return;
  out->missPart = XEL_PART_COUNTRY;
  answers::CopyUtf8(out->missText, sizeof out->missText, hint);
}

std::string HintSentence(const std::string& hint) {
  if (hint.empty()) return "";
  return "; " + Quoted(hint) + " names no catalogue entry and did not choose the place";
}

}  // namespace

int ReadWorldwide(const std::string& name, const std::string& hint, XelPlaceReading* reading) {
  const ZezuvState& s = State();
  // Filled in a copy: with a hint, a miss leaves the caller's reading as it was.
  XelPlaceReading copy = *reading;
  XelPlaceReading* out = &copy;
  // The user's own place of that name first.
  if (PersonalEntry() != nullptr) {
    const int entry = s.countryCount - 1;
    const answers::CityOutcome found = answers::FindCity(entry, name, 0);
    if (found.city >= 0 && answers::FillPlace(entry, found.city, &out->place)) {
      out->candidateCount = 1;
      out->candidates[0] = entry;
      out->answeredBy = 0;
      KeepHint(hint, out);
      answers::CopyUtf8(out->message, sizeof out->message, "taken from the personal atlas" + HintSentence(hint));
      *reading = copy;
      return 0;
    }
  }
  int total = 0;
  const std::vector<WorldMatch> found = FindExact(name, -1, 1, &total);
  if (found.empty() || !answers::FillPlace(found[0].country, found[0].matchedCity, &out->place)) {
    out->missPart = XEL_PART_CITY;
    answers::CopyUtf8(out->missText, sizeof out->missText, name);
    answers::CopyUtf8(out->message, sizeof out->message,
                      "no place named " + Quoted(name) + " in any country" +
                          (PersonalEntry() != nullptr ? " or in the personal atlas" : "") + HintSentence(hint));
    if (hint.empty()) *reading = copy;
    return XEL_PLACE_NO_CITY;
  }
  const WorldMatch& best = found[0];
  out->alternativeCount = total - 1;
  KeepHint(hint, out);
  SetCountryByIndex(best.country);
  std::string message = "taken worldwide: " + std::string(out->place.city);
  if (out->place.mainName[0] != '\0') message += " (another name of " + std::string(out->place.mainName) + ")";
  if (!best.otherScriptName.empty()) message += " (found as " + Quoted(std::string(best.otherScriptName)) + ")";
  if (out->place.county[0] != '\0') message += ", " + std::string(out->place.county);
  message += ", " + answers::EntryLabel(best.country);
  if (total > 1) message += "; the first of " + std::to_string(total) + " places of this name";
  answers::CopyUtf8(out->message, sizeof out->message, message + HintSentence(hint));
  *reading = copy;
  return 0;
}

}  // namespace xel::world
