// The other names of a place: which of GeoNames' alternate names a person
// would type (and so become records of their own), and the St./Saint,
// Ft./Fort and Mt./Mount spellings of every name's first word.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace xelb {

// Why an alternate name is not made a name of its place, in the order the
// rules are tried (the first that applies is counted).
enum class OtherNameRule {
  NotRepresentable,  // other script, or a letter the 8-bit code page cannot hold
  TooLong,           // more than 63 bytes
  Punctuation,       // links, brackets, colons and the like: not a place name
  TooShort,          // fewer than 3 letters
  Code,              // upper-case letters only, at most 4: airport and postal codes
  Romanisation,      // begins with a lower-case letter: machine romanisations
  Transliteration,   // a Latin spelling of the place's Cyrillic or Greek name (see PlaceScope)
  Phrase,            // another name of the place with an administrative word added
  SameAsAnother,     // equal under the collation to a name the place already has
  Count
};

const char* RuleText(OtherNameRule rule);

// The bit of a current record's flag byte (bits 2-7 of the byte, which the
// library does not read) that marks an other name.
constexpr int kOtherNameFlag = 1;  // xelw::City::extraFlags value: bit 2 of the byte

struct OtherNameStats {
  long candidates = 0;                                        // ASCII names and alternate names looked at
  long kept = 0;                                              // of those, made other names
  long spellings = 0;                                         // St./Saint ... spellings added
  std::array<long, static_cast<int>(OtherNameRule::Count)> left{};  // left out, by rule
};

// What the rules need to know of the place beyond its names: its country
// (ISO 3166 alpha-2) and population. Latin spellings of a Cyrillic or Greek
// alternate name are left out only for places of fewer than
// kTransliteratedNamesFrom people outside the countries that write (or
// wrote, under the Soviet Union) in that script; an empty country keeps
// them all.
struct PlaceScope {
  std::string country;
  long long population = 0;
};
constexpr long long kTransliteratedNamesFrom = 100000;

// The names of one place: the main name (already narrowed to Windows-1252)
// first, then its ASCII name and alternate names (UTF-8, GeoNames' order)
// that pass the rules, then the first-word spellings. No two are equal under
// the collation of current data sets.
std::vector<std::string> PlaceNames(const std::string& main, const std::string& asciiName,
                                    const std::vector<std::string>& alternates, OtherNameStats* stats,
                                    const PlaceScope& scope = {});

// The alternate names (UTF-8) of a place that the 8-bit atlas files cannot
// hold (other scripts, Latin letters outside Windows-1252: "Москва",
// "東京", "Łódź") and that pass the rules an other name must pass where
// they apply to any script: at most 200 bytes, no foreign punctuation, at
// least 2 letters, no machine romanisation (a first letter in lower-case
// Latin). Codes are ASCII, which the atlas files hold, so none is among
// them; the administrative-phrase rule knows Latin words only and is not
// applied. They are kept only for the world index ("xelworld.idx").
std::vector<std::string> WorldOnlyNames(const std::vector<std::string>& alternates);

// True when latin (Windows-1252) spells the Cyrillic or Greek name source
// (UTF-8) letter for letter under one of the usual romanisations (BGN/PCGN,
// ISO 9 and scholarly without diacritics, the "j" spellings, the German and
// French ones for a few letters): "Sent-Iler-de-Vil'fransh" of
// "Сент-Илер-де-Вильфранш", "Pljokadjok" of "Плёкадёк". Case, accents,
// blanks, hyphens and apostrophes do not count. False when source holds
// another script.
bool TransliterationOf(const std::string& latin, const std::string& source);

// The other spellings of a name's first word: "St. Louis" gives
// "Saint Louis" and "Sankt Louis"; "Fort Worth" gives "Ft. Worth".
std::vector<std::string> FirstWordSpellings(const std::string& name);

}  // namespace xelb
