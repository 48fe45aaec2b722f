// The reading of a place text (xel_read_place, xel_read_place_form): its
// parts cleaned (empty parts, postal codes), the country part tried against
// every catalogue entry it fits in catalogue order (or, naming none, as a
// division of some entry, then worldwide), the parts between town and
// country read as county filters that choose among places of a name without
// vetoing the answer, a first part that names a county and no place read as
// the county, and, beside the one sentence on what was taken or what
// failed, the reading of every part and whether the answer is a guess.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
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
#include "regions/regions.h"
#include "world/world_reading.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

constexpr std::size_t kMaxPlaceText = XEL_LIMIT_PLACE_TEXT;
constexpr int kMaxCandidates = 8;
// A county of the town's name whose most populous place lies farther than
// this from the town taken makes the reading a guess ("Jackson, Missouri").
constexpr double kCloseKilometres = 30;

void SetMiss(XelPlaceReading* out, int part, const std::string& text, const std::string& message) {
  out->missPart = part;
  CopyUtf8(out->missText, sizeof out->missText, text);
  CopyUtf8(out->message, sizeof out->message, message);
}

// "\"s\"" followed by the texts of more, made in one allocation.
template <typename... More>
std::string Quoted(const std::string& s, const More&... more) {
  std::string q;
  q.reserve(s.size() + 2 + (std::string_view(more).size() + ... + 0));
  q += '"';
  q += s;
  q += '"';
  ((q += std::string_view(more)), ...);
  return q;
}

std::string JoinNotes(const std::vector<std::string>& notes) {
  std::size_t size = 0;
  for (const std::string& n : notes) size += n.size() + 2;
  std::string s;
  s.reserve(size);
  for (const std::string& n : notes) {
    if (!s.empty()) s += "; ";
    s += n;
  }
  return s;
}

// The stored name of county of entry, or empty.
std::string CountyLabel(int entry, int county) { return county > 0 ? CountyName(entry, county) : std::string(); }

// The county number and the position of city of the selected entry.
struct Where {
  int county = 0;
  double latitude = 0, longitude = 0;
};
Where WhereIs(int entry, int city) {
  Where w;
  std::int32_t fields[6];
  if (SetCountryByIndex(entry) == 1 && ReadCityFields(city, fields)) {
    w.county = fields[0] % 1000;
    w.latitude = fields[1] / 3600.0;
    w.longitude = -fields[2] / 3600.0;
  }
  return w;
}

double Kilometres(const Where& a, const Where& b) {
  double km = 0;
  xel_distance_km(a.latitude, a.longitude, b.latitude, b.longitude, &km);
  return km;
}

// A catalogue entry the country part fits, with the county it names when
// the part is a division of the entry ("Wales", "Ontario") or an entry's
// other name that is also one of its counties ("England").
struct Candidate {
  Candidate() : Candidate(-1, 0) {}
  Candidate(int e, std::size_t c, int k = -1, std::string n = "") : entry(e), consumed(c), county(k), note(std::move(n)) {}
  int entry;
  std::size_t consumed;
  int county = -1;
  std::string note;   // how the country part was read, in words (or, with
  std::string typed;  // `typed` set, made from it when the entry answers)
};

// How the country part was read, in words.
std::string NoteOf(const Candidate& c) {
  if (c.typed.empty()) return c.note;
  if (c.county > 0) {
    return Quoted(c.typed, " as the division ", CountyName(c.entry, c.county), " of ", EntryLabel(c.entry));
  }
  return Quoted(c.typed, " as ", EntryLabel(c.entry));
}

// What the text says its parts are, beyond their order.
struct Request {
  std::vector<std::string> parts;  // non-empty parts, numbers left out
  bool countyFirst = false;        // the first part is a county (a form whose town part is empty)
  bool townFirst = false;          // a form says the first part is the town
  std::vector<std::string> notes;  // what the cleaning and the form did
};

// What one catalogue entry made of the text.
struct Attempt {
  int result = XEL_PLACE_NO_CITY;
  int part = XEL_PART_CITY;
  std::string text;
  std::string why;
  int city = -1;
  bool countyGiven = false;
  bool countyAnswer = false;
  int countyZones = 0;
  std::vector<std::string> notes;  // the reading of the parts before the country
  std::string overruled;           // a county hint overruled, for the message
  bool guess = false;
  int otherCity = -1;
};

// The answer of a county named without a place: its most populous place.
Attempt CountyAnswer(int entry, int county, const std::string& typed, Attempt a) {
  const CountyPlaces places = PlacesOfCounty(entry, county);
  const std::string label = CountyLabel(entry, county);
  if (places.city < 0) {
    a.text = typed;
    a.why = "the county " + label + " of " + EntryLabel(entry) + " has no place in the data set";
    return a;
  }
  char name[kCityNameSize];
  std::string seat = ReadCityName(places.city, name) >= 0 ? Utf8From1252(name) : std::string();
  a.result = 0;
  a.city = places.city;
  a.countyGiven = true;
  a.countyAnswer = true;
  a.countyZones = places.zones;
  std::string note = Quoted(typed) + " as the county " + label + " (no place of that name): the position and zone of " +
                     seat + ", its most populous place";
  if (places.zones > 1) note += "; its places lie in " + std::to_string(places.zones) + " zones";
  a.notes.push_back(note);
  return a;
}

// Reads the parts before the country part in one entry. `strict`: a county
// part read must hold the place; otherwise the place is taken without it
// and the county said to be overruled.
Attempt TryEntry(int entry, std::span<const std::string> rest, const Candidate& candidate, const Request& request,
                 bool strict) {
  Attempt a;
  if (rest.empty()) {
    a.why = "there is no city part before " + EntryLabel(entry);
    return a;
  }
  if (request.countyFirst) {
    const int county = ResolveCounty(entry, rest[0]);
    if (county > 0) return CountyAnswer(entry, county, rest[0], a);
    a.result = XEL_PLACE_NO_COUNTY;
    a.part = XEL_PART_COUNTY;
    a.text = rest[0];
    a.why = Quoted(rest[0]) + " is no county, parish or province of " + EntryLabel(entry);
    return a;
  }
  // A stored name with a comma in it ("Kalimpong, Kruketi", "Church End,
  // Eversholt"): every part but the last joined, within the county the last
  // part names, before the parts are read one by one.
  if (strict && rest.size() >= 3) {
    const int county = ResolveCounty(entry, rest.back());
    const std::string joined = Join(rest, 0, rest.size() - 1);
    const CityOutcome found = county > 0 ? FindCity(entry, joined, county) : CityOutcome{};
    if (found.city >= 0) {
      a.result = 0;
      a.city = found.city;
      a.countyGiven = true;
      a.notes.push_back(Quoted(joined, " as the place"));
      a.notes.push_back(Quoted(rest.back(), " as the county ", CountyLabel(entry, county)));
      return a;
    }
  }
  // A building, street or burial ground before the town: left out when it
  // is no place of the entry, or when the part after it is a place and not
  // a county ("Château, Saint-Germain-en-Laye"; "Castle Rock, Douglas" keeps
  // its town).
  auto building = [&]() {
    if (rest.size() < 2 || !IsBuildingPart(rest[0])) return false;
    if (FindCity(entry, rest[0], 0).city < 0) return true;
    return FindCity(entry, rest[1], 0).city >= 0 && ResolveCounty(entry, rest[1]) <= 0;
  };
  while (building()) {
    a.notes.push_back(Quoted(rest[0]) + " left out (a building, street or burial ground, not a town)");
    rest = rest.subspan(1);
  }
  struct Filter {
    std::string text;
    int county;
    std::string how;  // how a region name led to the county, or empty
  };
  std::vector<Filter> filters;
  std::vector<std::string> unread;
  for (std::size_t k = 1; k < rest.size(); ++k) {
    const int county = ResolveCounty(entry, rest[k]);
    if (county > 0) {
      filters.push_back({rest[k], county, ""});
      continue;
    }
    // A historic division or a division's other name ("Middlesex",
    // "Rhône-Alpes", "Bretagne") that lies in a county of this entry.
    bool read = false;
    for (const regions::RegionTarget& t : regions::Resolve(rest[k])) {
      if (t.entry != entry || t.county <= 0) continue;
      filters.push_back({rest[k], t.county, t.kind + " " + t.named});
      read = true;
    }
    if (!read) unread.push_back(rest[k]);
  }
  if (candidate.county > 0) filters.push_back({"", candidate.county, ""});
  if (!strict && filters.empty()) return a;  // the strict pass read it alike
  // A city name with a comma in it, when no part between it and the
  // country is a county.
  if (rest.size() >= 2 && filters.empty()) {
    const std::string whole = Join(rest, 0, rest.size());
    const CityOutcome found = FindCity(entry, whole, 0);
    if (found.city >= 0) {
      a.result = 0;
      a.city = found.city;
      a.notes.push_back(Quoted(whole, " as the place"));
      return a;
    }
  }
  const std::string& town = rest[0];
  // The town as typed, then its other forms (TownForms) once it names no place.
  std::vector<TownForm> forms;
  bool formsAdded = false;
  const std::string noNote;
  int sameName = 0;
  for (std::size_t f = 0; f <= forms.size(); ++f) {
    const std::string& name = f == 0 ? town : forms[f - 1].name;
    const std::string& formNote = f == 0 ? noNote : forms[f - 1].note;
    int city = -1;
    const Filter* used = nullptr;
    if (filters.empty()) {
      const CityOutcome found = FindCity(entry, name, 0);
      city = found.city;
      sameName = std::max(sameName, found.sameName);
    } else if (strict) {
      for (const Filter& filter : filters) {
        const CityOutcome found = FindCity(entry, name, filter.county);
        sameName = std::max(sameName, found.sameName);
        if (found.city >= 0) {
          city = found.city;
          used = &filter;
          break;
        }
      }
    } else {
      const CityOutcome found = FindCity(entry, name, 0);
      city = found.city;
      sameName = std::max(sameName, found.sameName);
    }
    if (city >= 0) {
      a.result = 0;
      a.city = city;
      a.countyGiven = used != nullptr;
      // The notes below: the place's, at most one per county part, one per
      // part left out, and two of an overruled county.
      a.notes.reserve(a.notes.size() + 1 + filters.size() + unread.size() + 2);
      if (formNote.empty()) {
        a.notes.push_back(Quoted(town, " as the place"));
      } else {
        a.notes.push_back(Quoted(town, " as the place ", name, " (", formNote, ")"));
      }
      // One note per part: a historic division may lie in several counties.
      for (std::size_t i = 0; i < filters.size(); ++i) {
        const Filter& filter = filters[i];
        if (filter.text.empty() || (i > 0 && filters[i - 1].text == filter.text)) continue;
        std::string counties = CountyLabel(entry, filter.county);
        std::size_t more = 0;
        for (std::size_t j = i + 1; j < filters.size() && filters[j].text == filter.text; ++j) {
          counties += ", " + CountyLabel(entry, filters[j].county);
          ++more;
        }
        std::string note = Quoted(filter.text, more > 0 ? " as the counties " : " as the county ", counties);
        if (!filter.how.empty()) {
          note += " (";
          note += filter.how;
          note += ')';
        }
        a.notes.push_back(std::move(note));
      }
      for (const std::string& u : unread) {
        a.notes.push_back(Quoted(u) + " left out (no county, parish or province of " + EntryLabel(entry) + ")");
      }
      if (!strict) {
        // Overruled: the place lies in none of the counties the text gave.
        const Where where = WhereIs(entry, city);
        const std::string lies = where.county > 0 ? "lies in " + CountyLabel(entry, where.county)
                                                  : "lies in no county of the set";
        std::string typed;
        std::vector<std::string> labels;
        for (const Filter& filter : filters) {
          const std::string label = filter.text.empty() ? CountyLabel(entry, filter.county) : filter.text;
          if (std::find(labels.begin(), labels.end(), label) != labels.end()) continue;
          labels.push_back(label);
          typed += (typed.empty() ? "" : " or ") + label;
        }
        a.overruled = name + " " + lies + ", not " + typed;
        a.notes.push_back("the county overruled: " + a.overruled);
        const CityOutcome all = FindCity(entry, name, 0);
        if (all.sameName > 1) {
          a.guess = true;
          a.notes.push_back("guess: one of " + std::to_string(all.sameName) + " places named " + Quoted(name) +
                            " in " + EntryLabel(entry) + ", none of them in " + typed);
        }
      }
      return a;
    }
    if (!formsAdded) {
      formsAdded = true;
      for (TownForm& t : TownForms(town)) forms.push_back(std::move(t));
    }
  }
  // A first part that names a county of the entry and no place of it.
  if (strict && rest.size() == 1) {
    const int county = ResolveCounty(entry, town);
    if (county > 0) return CountyAnswer(entry, county, town, a);
  }
  a.text = town;
  a.why = "no place named " + Quoted(town);
  if (!filters.empty() && strict) {
    std::string in;
    for (const Filter& filter : filters) in += (in.empty() ? "" : " or ") + CountyLabel(entry, filter.county);
    a.why += " in " + in + ",";
  } else {
    a.why += " in";
  }
  a.why += " " + EntryLabel(entry);
  if (strict && !filters.empty() && sameName > 0) {
    a.why += " (" + std::to_string(sameName) + " elsewhere in " + EntryLabel(entry) + ")";
  }
  for (const std::string& u : unread) a.why += "; " + Quoted(u) + " is no county, parish or province of it";
  return a;
}

// Whether the town taken may be meant as the county of its name instead:
// a county of that name that does not hold the town, whose most populous
// place lies far from it and is more populous than the town ("Jackson, Missouri": the town Jackson
// lies 450 km from Jackson County). Fills the guess of a.
void CheckCountyOfName(int entry, const std::string& town, Attempt& a) {
  const int county = CountyNamed(entry, town);
  if (county <= 0) return;
  const Where taken = WhereIs(entry, a.city);
  if (taken.county == county) return;
  const CountyPlaces places = PlacesOfCounty(entry, county);
  if (places.city < 0) return;
  const double km = Kilometres(taken, WhereIs(entry, places.city));
  if (km <= kCloseKilometres) return;
  // A town more populous than every place of the county is what a text
  // names by that name ("Buenos Aires, Argentina": the city, not the
  // province).
  const long long own = PlacePopulation(entry, a.city);
  if (own >= 0 && places.population >= 0 && own >= places.population) return;
  char name[kCityNameSize];
  const std::string seat = ReadCityName(places.city, name) >= 0 ? Utf8From1252(name) : std::string();
  a.guess = true;
  a.otherCity = places.city;
  a.notes.push_back("guess: " + Quoted(town) + " is also the county " + CountyLabel(entry, county) + ", whose most populous place " +
                    seat + " lies " + std::to_string(static_cast<int>(km + 0.5)) + " km away");
}

// The entries that hold today the territory a part names as a region
// (regions::Resolve), each once, with how the part was read; `skip` leaves
// out entries already tried.
template <class Skip>
std::vector<Candidate> RegionCandidates(const std::string& part, Skip skip) {
  std::vector<Candidate> out;
  for (const regions::RegionTarget& t : regions::Resolve(part)) {
    if (t.entry < 0 || t.entry >= State().countryCount || skip(t.entry)) continue;
    bool seen = false;
    for (const Candidate& c : out) seen = seen || c.entry == t.entry;
    if (seen) continue;
    if (SetCountryByIndex(t.entry) != 1) continue;
    std::string note = Quoted(part) + " as " + t.named + " (" + t.kind;
    if (t.fromYear != 0 || t.toYear != 0) {
      note += ", " + (t.fromYear != 0 ? std::to_string(t.fromYear) : std::string()) + "-" +
              (t.toYear != 0 ? std::to_string(t.toYear) : std::string());
    }
    note += "): today ";
    note += t.county > 0 ? CountyLabel(t.entry, t.county) + ", " + EntryLabel(t.entry) : EntryLabel(t.entry);
    out.push_back({t.entry, 1, t.county > 0 ? t.county : -1, note});
  }
  return out;
}

// The entries the country part fits, with how each was read.
std::vector<Candidate> CountryCandidates(const std::vector<std::string>& parts, std::string* countryText) {
  std::vector<Candidate> candidates;
  const std::size_t n = parts.size();
  *countryText = parts[n - 1];
  auto known = [&](int e) {
    for (const Candidate& c : candidates) {
      if (c.entry == e) return true;
    }
    return false;
  };
  // An entry's other name that is also a county of it ("England" for the
  // United Kingdom) selects that county as well.
  const std::string lastKey = FoldedOnce(parts[n - 1]);
  auto withCounty = [&lastKey](Candidate c, const std::string& typed) {
    c.typed = typed;  // the note is made when the entry answers
    if (!IsOwnName(c.entry, lastKey)) {
      const int county = CountyNamed(c.entry, typed);
      if (county > 0) c.county = county;
    }
    return c;
  };
  for (int e : MatchEntries(parts[n - 1], false)) candidates.push_back(withCounty(Candidate(e, 1), parts[n - 1]));
  if (n >= 3) {
    for (int e : MatchEntries(parts[n - 2] + ", " + parts[n - 1], false)) {
      if (!known(e)) candidates.push_back({e, 2, -1, Quoted(parts[n - 2] + ", " + parts[n - 1]) + " as " + EntryLabel(e)});
    }
  }
  if (!candidates.empty()) return candidates;
  // A metropolitan area's states ("Wilmington, DE-MD-NJ"), in order.
  const std::vector<std::string> states = MetroStates(parts[n - 1]);
  for (const std::string& code : states) {
    for (int e : MatchEntries(code, true)) {
      if (!known(e)) {
        candidates.push_back({e, 1, -1, Quoted(parts[n - 1]) + " as the states of a metropolitan area: " +
                                            EntryLabel(e)});
      }
    }
  }
  if (!candidates.empty()) return candidates;
  // A division of some entry named without its country ("Bangor, Wales",
  // "Sydney, NSW", "Toronto, Ontario").
  for (const EntryCounty& d : DivisionsNamed(parts[n - 1])) {
    if (SetCountryByIndex(d.entry) != 1) continue;
    candidates.push_back({d.entry, 1, d.county,
                          Quoted(parts[n - 1]) + " as the division " + CountyLabel(d.entry, d.county) + " of " +
                              EntryLabel(d.entry)});
  }
  if (!candidates.empty()) return candidates;
  // A country in another language, a former country, a historic state or
  // division: the entries that hold its territory today.
  for (Candidate& c : RegionCandidates(parts[n - 1], [&](int e) { return known(e); })) {
    candidates.push_back(std::move(c));
  }
  return candidates;
}

// The reading of an answer found worldwide, from what ReadWorldwide filled.
void WorldReading(const std::string& town, const std::string& hint, const std::string& note, XelPlaceReading* out,
                  std::vector<std::string> notes) {
  notes.push_back(Quoted(town) + " as the place, searched in every country" + (note.empty() ? "" : " (" + note + ")"));
  if (!hint.empty()) {
    // The text said where the place lies and the reading could not use it:
    // the place of that name taken anywhere is a guess.
    notes.push_back(Quoted(hint) + " kept as a hint: it names no country, state or province");
    notes.push_back("guess: the place of that name most people live in, wherever " + Quoted(hint) + " may be");
    out->guess = 1;
  }
  CopyUtf8(out->reading, sizeof out->reading, JoinNotes(notes));
}

int ReadWorld(const std::string& town, const std::string& hint, const std::vector<std::string>& notes,
              XelPlaceReading* out) {
  int r = world::ReadWorldwide(town, hint, out);
  if (r == 0) {
    WorldReading(town, hint, "", out, notes);
    return 0;
  }
  for (const TownForm& t : TownForms(town)) {
    XelPlaceReading again = *out;
    if (world::ReadWorldwide(t.name, hint, &again) == 0) {
      *out = again;
      WorldReading(town, hint, t.name + ": " + t.note, out, notes);
      return 0;
    }
  }
  return r;
}

int ReadParts(Request request, XelPlaceReading* out, bool comma) {
  std::vector<std::string>& parts = request.parts;
  if (parts.empty()) {
    SetMiss(out, XEL_PART_CITY, "", "the text names no place");
    return XEL_PLACE_NO_CITY;
  }
  // Without a comma: the personal atlas, then the world.
  if (parts.size() == 1 && !comma) return ReadWorld(parts[0], "", request.notes, out);

  // The country part: the last part, or the last two ("Korea, South"); a
  // last part naming the United States makes the part before it a state.
  std::vector<Candidate> candidates;
  const std::size_t n = parts.size();
  std::string countryText = parts[n - 1];
  if (IsUnitedStatesForm(FoldedOnce(parts[n - 1]))) {
    if (n < 3) {
      // "Springfield, USA": the place is taken where one state alone has a
      // place of that name; otherwise the states that have one are named.
      const ZezuvState& s = State();
      std::vector<int> states;
      for (int e = 0; e < s.usCountryCount && e < s.countryCount; ++e) {
        if (FindCity(e, parts[0], 0).city >= 0) states.push_back(e);
      }
      if (states.size() == 1) {
        candidates.push_back({states[0], 1, -1, Quoted(parts[n - 1]) + " as " + EntryLabel(states[0]) +
                                                    ", the one state with a place of that name"});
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
      for (int e : MatchEntries(parts[n - 2], true)) {
        candidates.push_back({e, 2, -1, Quoted(parts[n - 2]) + " as " + EntryLabel(e) + ", " + Quoted(parts[n - 1]) +
                                            " as its country"});
      }
      if (candidates.empty()) {
        for (const std::string& code : MetroStates(parts[n - 2])) {
          for (int e : MatchEntries(code, true)) {
            candidates.push_back({e, 2, -1, Quoted(parts[n - 2]) + " as the states of a metropolitan area: " +
                                                EntryLabel(e)});
          }
        }
      }
      if (candidates.empty()) {
        SetMiss(out, XEL_PART_COUNTRY, parts[n - 2], Quoted(parts[n - 2]) + " is no US state or territory");
        return XEL_PLACE_NO_COUNTRY;
      }
    }
  } else {
    candidates = CountryCandidates(parts, &countryText);
    if (candidates.empty()) {
      // A last part that names no entry: the first part searched worldwide.
      if (ReadWorld(parts[0], Join(parts, 1, n), request.notes, out) == 0) return 0;
      SetMiss(out, XEL_PART_COUNTRY, parts[n - 1],
              Quoted(parts[n - 1]) + " names no country, state or province of the catalogue");
      return XEL_PLACE_NO_COUNTRY;
    }
  }
  if (candidates.size() > static_cast<std::size_t>(kMaxCandidates)) {
    // More entries than the reading lists ("Northern District" names a
    // division of many countries): those that have a place of the first
    // part's name first.
    std::stable_partition(candidates.begin(), candidates.end(), [&](const Candidate& c) {
      return FindCity(c.entry, parts[0], 0).city >= 0;
    });
    candidates.resize(kMaxCandidates);
  }
  out->candidateCount = static_cast<int>(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) out->candidates[k] = candidates[k].entry;

  // Every entry with its county parts holding the place first; then, where
  // a county part was read, every entry without it (the county overruled).
  // Then, when no entry the text named has the town, the entries that hold
  // today the territories its parts name as regions ("Breslau, Silesia,
  // Germany": Silesia lies in Poland today), with the town alone.
  std::vector<Attempt> attempts;
  std::vector<Candidate> tried;  // the entries the text named, then those of its regions
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      tried = candidates;  // (round 0 did not answer; an answer needs no list)
      if (request.countyFirst) break;
      std::vector<Candidate> regional;
      for (std::size_t k = 1; k < n; ++k) {
        auto skip = [&](int e) {
          for (const Candidate& c : tried) {
            if (c.entry == e) return true;
          }
          for (const Candidate& c : regional) {
            if (c.entry == e) return true;
          }
          return false;
        };
        for (Candidate& c : RegionCandidates(parts[k], skip)) {
          c.consumed = n - 1;
          c.note += "; the text said " + countryText;  // a region's note is made whole
          regional.push_back(std::move(c));
        }
      }
      if (regional.empty()) break;
      std::stable_partition(regional.begin(), regional.end(), [&](const Candidate& c) {
        return FindCity(c.entry, parts[0], 0).city >= 0;
      });
      // These are not entries the country part named: candidates keeps
      // those, and an answer from these has answeredBy -1.
      candidates.clear();
      for (Candidate& c : regional) {
        if (candidates.size() >= static_cast<std::size_t>(kMaxCandidates)) break;
        tried.push_back(c);
        candidates.push_back(std::move(c));
      }
    }
  for (int pass = 0; pass < 2; ++pass) {
    const bool strict = pass == 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      const Candidate& candidate = candidates[k];
      if (!strict && request.countyFirst) continue;
      // The parts before the country part.
      const std::size_t restSize = n - candidate.consumed;
      Attempt a = TryEntry(candidate.entry, std::span<const std::string>(parts.data(), restSize), candidate, request,
                           strict);
      if (a.result != 0) {
        // A miss names the entries the text named, not those of its regions.
        if (strict && round == 0) attempts.push_back(a);
        continue;
      }
      NameRun run;
      if (!FillPlace(candidate.entry, a.city, &out->place, &run)) {
        if (strict) {
          a.result = XEL_PLACE_NO_CITY;
          a.why = "the place's record cannot be read";
          attempts.push_back(a);
        }
        continue;
      }
      if (!a.countyAnswer && !a.guess && !request.townFirst && restSize == 1 &&
          a.notes.size() == 1) {
        CheckCountyOfName(candidate.entry, parts[0], a);
      }
      out->answeredBy = round == 0 ? static_cast<int>(k) : -1;
      out->countyGiven = a.countyGiven ? 1 : 0;
      out->countyAnswer = a.countyAnswer ? 1 : 0;
      out->countyZoneCount = a.countyAnswer ? a.countyZones : 0;
      out->guess = a.guess ? 1 : 0;
      if (a.otherCity >= 0) {
        out->otherCountryIndex = candidate.entry;
        out->otherCityIndex = a.otherCity;
      }
      out->alternativeCount = static_cast<int>(Alternatives(candidate.entry, a.city, &run).size());
      SetCountryByIndex(candidate.entry);
      // One string kept from reading to reading: most messages fit in what
      // it holds, and none is allocated for them.
      static std::string message;
      message.reserve(256);
      message = "taken: ";
      if (a.countyAnswer) {
        message += "the county " + std::string(out->place.county) + ", " + EntryLabel(candidate.entry) +
                   ", at its most populous place " + out->place.city;
        if (a.countyZones > 1) message += "; its places lie in " + std::to_string(a.countyZones) + " zones";
      } else {
        message += out->place.city;
        if (out->place.mainName[0] != '\0') message += " (another name of " + std::string(out->place.mainName) + ")";
        if (out->place.county[0] != '\0') message += ", " + std::string(out->place.county);
        message += ", " + EntryLabel(candidate.entry);
        if (out->place.sameNameCount > 1) {
          message += out->place.populationRank == 1 ? "; the most populous of " : "; one of ";
          message += std::to_string(out->place.sameNameCount) + " places of this name";
        }
      }
      if (!a.overruled.empty()) message += "; " + a.overruled;
      if (round == 1) {
        message += "; the text said " + countryText;
      } else if (!attempts.empty() || candidates.size() > 1) {
        message += "; " + Quoted(countryText) + " fits " + std::to_string(candidates.size()) +
                   " catalogue entries";
        for (const Attempt& failed : attempts) message += "; " + failed.why;
      }
      if (a.guess) message += "; a guess: see the reading";
      CopyUtf8(out->message, sizeof out->message, message);
      // The notes of the cleaning, of the parts before the country and of
      // the country part, joined by "; " (JoinNotes) into one string.
      const std::string countryNote = NoteOf(candidate);
      std::size_t size = countryNote.size();
      for (const std::string& note : request.notes) size += note.size() + 2;
      for (const std::string& note : a.notes) size += note.size() + 2;
      static std::string reading;  // kept from reading to reading, as the message
      reading.clear();
      reading.reserve(size);
      for (const std::vector<std::string>* list : {&request.notes, &a.notes}) {
        for (const std::string& note : *list) {
          if (!reading.empty()) reading += "; ";
          reading += note;
        }
      }
      if (!reading.empty()) reading += "; ";
      reading += countryNote;
      CopyUtf8(out->reading, sizeof out->reading, reading);
      return 0;
    }
  }
  }
  // A town named in another script or by a name the entries' records do not
  // hold ("Москва, Россия"): the world index, when the place it finds lies
  // in an entry the text named.
  if (!request.countyFirst) {
    XelPlaceReading world;
    std::memset(&world, 0, sizeof world);
    world.size = sizeof world;
    world.answeredBy = -1;
    world.otherCountryIndex = -1;
    world.otherCityIndex = -1;
    world.place.size = sizeof world.place;
    world.place.population = -1;
    if (world::ReadWorldwide(parts[0], "", &world) == 0) {
      for (std::size_t k = 0; k < tried.size(); ++k) {
        if (tried[k].entry != world.place.countryIndex) continue;
        std::memcpy(world.candidates, out->candidates, sizeof world.candidates);
        world.candidateCount = out->candidateCount;
        world.answeredBy = k < static_cast<std::size_t>(out->candidateCount) ? static_cast<int>(k) : -1;
        std::vector<std::string> notes = request.notes;
        notes.push_back(Quoted(parts[0]) + " as the place, by a name of it in the world index");
        notes.push_back(NoteOf(tried[k]));
        CopyUtf8(world.reading, sizeof world.reading, JoinNotes(notes));
        *out = world;
        return 0;
      }
    }
  }
  // Nothing answered: report the first entry's miss, naming every entry tried.
  const Attempt& first = attempts.front();
  std::string message = first.why;
  for (std::size_t k = 1; k < attempts.size(); ++k) message += "; " + attempts[k].why;
  SetMiss(out, first.part, first.text, message);
  CopyUtf8(out->reading, sizeof out->reading, JoinNotes(request.notes));
  return first.result;
}

// The text's parts, empty ones kept (a form's levels align with them).
std::vector<std::string> AllParts(std::string_view text) {
  std::vector<std::string> parts;
  parts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
  std::size_t i = 0;
  while (true) {
    const std::size_t j = text.find(',', i);
    parts.push_back(Trim(text.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i)));
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  return parts;
}

// Form levels the atlas has no field for (folded): what they name is left
// out of the reading.
bool LevelLeftOut(const std::string& level) {
  static constexpr std::string_view kLevels[] = {
      "street", "street address", "address", "addr", "house", "house number", "building", "farm",
      "cemetery", "church", "hospital", "township", "twp"};
  for (std::string_view k : kLevels) {
    if (level == k) return true;
  }
  return false;
}
bool LevelIsTown(const std::string& level) {
  static constexpr std::string_view kLevels[] = {"city", "town", "village", "place", "hamlet", "locality",
                                                  "municipality", "city town", "city or town", "town city"};
  for (std::string_view k : kLevels) {
    if (level == k) return true;
  }
  return false;
}
bool LevelIsCounty(const std::string& level) {
  static constexpr std::string_view kLevels[] = {"county", "district", "shire", "parish county", "county parish"};
  for (std::string_view k : kLevels) {
    if (level == k) return true;
  }
  return false;
}

// The request of a text with an optional form hint: the empty parts and
// postal codes left out, the parts the form names as levels the atlas has
// no field for left out, a form whose town part is empty making the first
// part the county.
Request MakeRequest(std::string_view text, std::string_view form) {
  Request r;
  std::vector<std::string> raw = AllParts(text);
  std::vector<std::string> levels;
  if (!Trim(form).empty()) {
    levels = AllParts(form);
    if (levels.size() != raw.size()) {
      r.notes.push_back("the form has " + std::to_string(levels.size()) + " parts, the text " +
                        std::to_string(raw.size()) + ": not applied");
      levels.clear();
    }
  }
  r.parts.reserve(raw.size());
  bool townEmpty = false, townSeen = false;
  int empty = 0;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    const std::string level = levels.empty() ? std::string() : FoldKey(levels[k]);
    if (!level.empty() && LevelLeftOut(level)) {
      if (!raw[k].empty()) r.notes.push_back(Quoted(raw[k]) + " left out (the form calls it " + levels[k] + ")");
      continue;
    }
    if (!level.empty() && LevelIsTown(level) && r.parts.empty()) {
      townSeen = true;
      townEmpty = raw[k].empty();
      r.townFirst = !townEmpty;
    }
    if (raw[k].empty()) {
      ++empty;
      continue;
    }
    if (IsNumberPart(raw[k]) && raw.size() > 1) {
      r.notes.push_back(Quoted(raw[k]) + " left out (a postal code or number)");
      continue;
    }
    if (townSeen && townEmpty && r.parts.empty() && !level.empty() && LevelIsCounty(level)) {
      r.countyFirst = true;
      r.notes.push_back("the form's " + levels[k] + " part " + Quoted(raw[k]) +
                        " read as the county: its town part is empty");
    }
    r.parts.push_back(std::move(raw[k]));  // raw[k] is not read again
  }
  if (empty > 0 && r.parts.size() + empty > 1) {
    r.notes.push_back(empty == 1 ? "an empty part left out" : std::to_string(empty) + " empty parts left out");
  }
  return r;
}

int ReadPlace(const char* text, const char* form, XelPlaceReading* out) {
  std::memset(out, 0, sizeof *out);
  out->size = sizeof *out;
  out->answeredBy = -1;
  out->otherCountryIndex = -1;
  out->otherCityIndex = -1;
  out->place.size = sizeof out->place;
  out->place.population = -1;
  const std::size_t length = BoundedLength(text, kMaxPlaceText + 1);
  const std::size_t formLength = BoundedLength(form, kMaxPlaceText + 1);
  if (length > kMaxPlaceText || formLength > kMaxPlaceText) {
    SetMiss(out, XEL_PART_NONE, "", std::string(length > kMaxPlaceText ? "the text" : "the form") +
                                        " is longer than " + std::to_string(kMaxPlaceText) + " bytes");
    return XEL_TEXT_TOO_LONG;
  }
  if (!IsUtf8(std::string_view(text, length)) || !IsUtf8(std::string_view(form, formLength))) {
    SetMiss(out, XEL_PART_NONE, "", std::string(IsUtf8(std::string_view(text, length)) ? "the form" : "the text") +
                                        " is not valid UTF-8 text");
    return XEL_BAD_TEXT;
  }
  if (HasControlCharacter(text, length) || HasControlCharacter(form, formLength)) {
    SetMiss(out, XEL_PART_NONE, "", std::string(HasControlCharacter(text, length) ? "the text" : "the form") +
                                        " holds a control character");
    return XEL_BAD_TEXT;
  }
  const ZezuvState& s = State();
  if (s.countryCount == 0) {
    SetMiss(out, XEL_PART_NONE, "", "no data set is loaded");
    return XEL_NO_DATA_SET;
  }
  const bool comma = std::memchr(text, ',', length) != nullptr;
  const ReadingMemo memo;  // what this reading works out, for its own later use
  return ReadParts(MakeRequest(std::string_view(text, length), std::string_view(form, formLength)), out, comma);
}

// The C entry of both: the size rule, and the reading's state on memory
// exhaustion.
int Deliver(const char* text, const char* form, XelPlaceReading* out) {
  if (text == nullptr) text = "";  // a null text is the empty text
  if (form == nullptr) form = "";  // and a null form no form
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  XelPlaceReading reading;
  int result;
  try {
    result = ReadPlace(text, form, &reading);
  } catch (const std::bad_alloc&) {
    std::memset(&reading, 0, sizeof reading);
    reading.answeredBy = -1;
    reading.otherCountryIndex = -1;
    reading.otherCityIndex = -1;
    reading.place.size = sizeof reading.place;
    reading.place.population = -1;
    result = XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(reading, out, size);
  return result;
}

}  // namespace
}  // namespace xel::answers

using namespace xel::answers;

int XELATLAS_CALL xel_read_place(const char* text, XelPlaceReading* out) { return Deliver(text, nullptr, out); }

int XELATLAS_CALL xel_read_place_form(const char* text, const char* form, XelPlaceReading* out) {
  return Deliver(text, form, out);
}
