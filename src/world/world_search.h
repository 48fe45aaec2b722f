// The world search: a name, a prefix or a misspelt name looked up in every
// catalogue entry at once (or in one), through the world index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xel::world {

struct WorldMatch {
  int country = 0;           // catalogue index
  int mainCity = 0;          // the place's main-name record
  int matchedCity = 0;       // the record whose name matched
  int kind = 0;              // world_index_format::NameKind of that name
  int distance = 0;          // edits between the folded texts (0 unless a suggestion)
  long long population = 0;  // 0 unknown
  // For a suggestion one edit away, how likely that edit is as a slip of
  // typing, against a letter left out (Suggest states the rules); 1
  // otherwise.
  double slip = 1.0;
  // For a name only the world index holds (kOtherScript, matchedCity then
  // the main record): the name, valid until the next load; else empty.
  std::string_view otherScriptName;
  std::uint32_t place = 0;   // the world index's place number
};

// A country of -1 searches every catalogue entry. Each place appears once.
// Results are cut to limit (limit <= 0: none kept) and the count of all
// places found is returned in *total when total is not null.

// The places with a name equal to text after folding. Ranking: population,
// where a place found only through another name counts a tenth of its
// people, so that a main name wins between places of comparable size and a
// far larger place wins through its other name ("Bombay" takes Mumbai).
std::vector<WorldMatch> FindExact(std::string_view utf8, int country, int limit, int* total);

// The places with a name beginning with text after folding: those whose
// name is the whole text first, then by population; each place through its
// best name.
std::vector<WorldMatch> Complete(std::string_view utf8, int country, int limit, int* total);

// The places whose folded name is within a few edits of the folded text
// (insertions, deletions, substitutions and swaps of neighbouring
// characters: one edit for texts of up to 4 characters, two beyond): those
// one edit away or none first, then two away; within each by population,
// a main name, the edits and the kind of slip (world_search.cpp states the
// weights).
std::vector<WorldMatch> Suggest(std::string_view utf8, int country, int limit, int* total);

// Edits between two UTF-8 texts, counted in characters (optimal string
// alignment: a swap of neighbours is one edit).
int EditDistance(std::string_view a, std::string_view b);

}  // namespace xel::world
