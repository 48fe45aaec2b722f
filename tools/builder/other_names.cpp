#include "other_names.h"

#include <algorithm>
#include <cstring>

#include "cities/collation.h"
#include "formats/current_format.h"
#include "names.h"

namespace xelb {

namespace {

constexpr std::size_t kCityNameLimit = xel::current_format::kMaxCityNameLength;

bool SameName(const std::string& a, const std::string& b) {
  return xel::CompareNamesIn(xel::CodePage::Ansi, a.c_str(), b.c_str()) == 0;
}

// Windows-1252 letters by case (the accented letters, Š, Œ, Ž, Ÿ and their
// small forms included).
bool IsUpper(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A || c == 0x8C ||
         c == 0x8E || c == 0x9F;
}
bool IsLower(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7) || c == 0x83 || c == 0x9A || c == 0x9C || c == 0x9E;
}
bool IsLetter(unsigned char c) { return IsUpper(c) || IsLower(c); }

// Characters that no place name holds: links, brackets, key=value tags,
// lists and district codes ("Graz 01.Bez.:Innere Stadt").
bool HasForeignPunctuation(const std::string& name) {
  if (name.find("www.") != std::string::npos) return true;
  return name.find_first_of(":/\\@()[]{}<>|;=\"#%&*+?!_~^$") != std::string::npos;
}

// Words that GeoNames' alternate names put before or after a place's own
// name to make the name of its municipality, district or administrative
// unit ("Kreisfreie Stadt Aachen", "Lungsod ng Aachen", "Gmina Trojan",
// "Amphoe Don Sak", "Lhasa Shi", "Zongzhai Zhen", "Tartu linn"). Compared
// under the collation (case, accents and punctuation ignored).
const char* const kPrefixes[] = {
    "Amphoe", "King Amphoe", "Amphoe Muang", "Amphoe Mueang", "Changwat", "Muang", "Mueang", "Gmina",
    "Opstina", "Opcina", "Obcina", "Opshtina", "Obshtina", "Comuna", "Comuna de", "Comune", "Comune di",
    "Municipio", "Municipio de", "Municipality of", "Municipiul", "City of", "Town of", "Lungsod ng",
    "Bayan ng", "Dakbayan sa", "Lakanbalen ng", "Kota", "Kabupaten", "Stadt", "Kreisfreie Stadt",
    "Landkreis", "Kommun", "Kommune", "Poselok", "Ciudad de", "Distrito de", "Ville de", "Grad", "Gorod",
    "Miasto", "Mesto", "Powiat", "Concelho de", "Freguesia de", "Gemeente", "Gemeinde", "Marktgemeinde",
    "Stadtgemeinde", "Ciutat de", "Cidade de", "Provincia de", "Region de", "District of", "Municipalite de",
};
const char* const kSuffixes[] = {
    "Zhen", "Xiang", "Xian", "Shi", "Qu", "Jiedao", "hsien", "chen", "shih", "chhi", "Chengguanzhen",
    "hsien ch'eng", "ch'eng", "City", "CDP", "Sumu", "Suma", "Somon", "Sume", "vald", "kommun", "kommune",
    "linn", "Lakanbalen", "osh", "shaary", "cho", "machi", "mura", "gun", "si", "up", "myeon", "Municipality",
    "District", "County", "i Sveits", "Town", "Village", "Township", "Borough", "Municipio", "Stadt",
    "Gemeinde", "Kommune", "Prefecture", "Province", "shahri", "shahar", "qalasy", "kalasy", "shaar",
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (char c : text) {
    if (c == ' ' || c == '-') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

struct WordList {
  std::vector<std::vector<std::string>> entries;
  explicit WordList(const std::vector<const char*>& texts) {
    for (const char* t : texts) entries.push_back(Words(t));
  }
};

const WordList& Prefixes() {
  static const WordList list(std::vector<const char*>(std::begin(kPrefixes), std::end(kPrefixes)));
  return list;
}
const WordList& Suffixes() {
  static const WordList list(std::vector<const char*>(std::begin(kSuffixes), std::end(kSuffixes)));
  return list;
}

bool WordsMatch(const std::vector<std::string>& words, std::size_t at, const std::vector<std::string>& entry) {
  if (at + entry.size() > words.size()) return false;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (!SameName(words[at + i], entry[i])) return false;
  }
  return true;
}

// True when name is one of names with administrative words added in front,
// behind or both.
bool IsAdministrativePhrase(const std::string& name, const std::vector<std::string>& names) {
  const std::vector<std::string> words = Words(name);
  if (words.size() < 2) return false;
  std::vector<std::size_t> starts = {0};
  for (const auto& p : Prefixes().entries) {
    if (WordsMatch(words, 0, p)) starts.push_back(p.size());
  }
  std::vector<std::size_t> ends = {words.size()};
  for (const auto& s : Suffixes().entries) {
    if (s.size() < words.size() && WordsMatch(words, words.size() - s.size(), s)) ends.push_back(words.size() - s.size());
  }
  for (std::size_t a : starts) {
    for (std::size_t b : ends) {
      if (a >= b || (a == 0 && b == words.size())) continue;
      std::string rest;
      for (std::size_t i = a; i < b; ++i) rest += (i > a ? " " : "") + words[i];
      for (const std::string& other : names) {
        if (SameName(rest, other)) return true;
      }
    }
  }
  return false;
}

int Letters(const std::string& name) {
  int n = 0;
  for (unsigned char c : name) n += IsLetter(c) ? 1 : 0;
  return n;
}

// A code: upper-case letters (and digits) only, at most four letters.
bool IsCode(const std::string& name) {
  for (unsigned char c : name) {
    if (IsLower(c)) return false;
  }
  return Letters(name) <= 4;
}

bool StartsLowerCase(const std::string& name) {
  for (unsigned char c : name) {
    if (IsLetter(c)) return IsLower(c);
    if (c >= '0' && c <= '9') return false;
  }
  return false;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// Spellings of one first word; the first of each group is the abbreviation.
const std::vector<std::vector<const char*>>& SpellingGroups() {
  static const std::vector<std::vector<const char*>> groups = {
      {"St", "Saint", "Sankt"}, {"Ste", "Sainte"}, {"Ft", "Fort"}, {"Mt", "Mount"}};
  return groups;
}

// ---- Latin spellings of Cyrillic and Greek names --------------------------

// The Latin letters (upper case) a small Cyrillic letter may become, '|'
// between choices; an empty choice drops the letter. Null for a letter of
// another language (Kazakh, Tatar ...), whose names are not compared.
const char* CyrillicSpellings(char16_t u) {
  switch (u) {
    case 0x0430: return "A";                       // а
    case 0x0431: return "B";                       // б
    case 0x0432: return "V|W";                     // в
    case 0x0433: return "G|H|GH";                  // г
    case 0x0434: return "D";                       // д
    case 0x0435: return "E|YE|JE|IE";              // е
    case 0x0436: return "ZH|Z|J|ZJ";               // ж
    case 0x0437: return "Z|S";                     // з
    case 0x0438: return "I|Y";                     // и
    case 0x0439: return "Y|J|I|";                  // й
    case 0x043A: return "K|C";                     // к
    case 0x043B: return "L";                       // л
    case 0x043C: return "M";                       // м
    case 0x043D: return "N";                       // н
    case 0x043E: return "O";                       // о
    case 0x043F: return "P";                       // п
    case 0x0440: return "R";                       // р
    case 0x0441: return "S";                       // с
    case 0x0442: return "T";                       // т
    case 0x0443: return "U|OU";                    // у
    case 0x0444: return "F";                       // ф
    case 0x0445: return "KH|H|CH|X";               // х
    case 0x0446: return "TS|C|TZ|TC|Z";            // ц
    case 0x0447: return "CH|C|TCH|TSCH|CZ";        // ч
    case 0x0448: return "SH|SCH|CH|S|SZ";          // ш
    case 0x0449: return "SHCH|SCH|SHH|SC|STSCH";   // щ
    case 0x044A: return "";                        // ъ
    case 0x044B: return "Y|I";                     // ы
    case 0x044C: return "";                        // ь
    case 0x044D: return "E|EH";                    // э
    case 0x044E: return "YU|JU|IU|U";              // ю
    case 0x044F: return "YA|JA|IA|A";              // я
    case 0x0450: return "E";                       // ѐ
    case 0x0451: return "E|YO|JO|IO";              // ё
    case 0x0452: return "DJ|D";                    // ђ
    case 0x0453: return "GJ";                      // ѓ
    case 0x0454: return "YE|JE|IE";                // є
    case 0x0455: return "DZ";                      // ѕ
    case 0x0456: return "I";                       // і
    case 0x0457: return "YI|JI|I";                 // ї
    case 0x0458: return "J|Y";                     // ј
    case 0x0459: return "LJ|L";                    // љ
    case 0x045A: return "NJ|N";                    // њ
    case 0x045B: return "C|CH|TJ";                 // ћ
    case 0x045C: return "KJ";                      // ќ
    case 0x045D: return "I";                       // ѝ
    case 0x045E: return "U|W";                     // ў
    case 0x045F: return "DZ|DZH|DJ";               // џ
    case 0x0491: return "G";                       // ґ
    default: return nullptr;
  }
}

const char* GreekSpellings(char16_t u) {
  switch (u) {
    case 0x03B1: return "A";           // α
    case 0x03B2: return "V|B";         // β
    case 0x03B3: return "G|GH|Y";      // γ
    case 0x03B4: return "D|DH";        // δ
    case 0x03B5: return "E";           // ε
    case 0x03B6: return "Z";           // ζ
    case 0x03B7: return "I|E";         // η
    case 0x03B8: return "TH";          // θ
    case 0x03B9: return "I";           // ι
    case 0x03BA: return "K";           // κ
    case 0x03BB: return "L";           // λ
    case 0x03BC: return "M";           // μ
    case 0x03BD: return "N";           // ν
    case 0x03BE: return "X|KS";        // ξ
    case 0x03BF: return "O";           // ο
    case 0x03C0: return "P";           // π
    case 0x03C1: return "R";           // ρ
    case 0x03C2: return "S";           // ς
    case 0x03C3: return "S";           // σ
    case 0x03C4: return "T";           // τ
    case 0x03C5: return "Y|I|U";       // υ
    case 0x03C6: return "F|PH";        // φ
    case 0x03C7: return "CH|KH|H";     // χ
    case 0x03C8: return "PS";          // ψ
    case 0x03C9: return "O";           // ω
    default: return nullptr;
  }
}

enum class Script { None, Cyrillic, Greek };

// The small letter of a Cyrillic or Greek capital (Greek accents dropped).
char16_t SmallLetter(char16_t u) {
  if (u >= 0x0410 && u <= 0x042F) return static_cast<char16_t>(u + 0x20);
  if (u >= 0x0400 && u <= 0x040F) return static_cast<char16_t>(u + 0x50);
  if (u == 0x0490) return 0x0491;
  if (u >= 0x0391 && u <= 0x03A9) return static_cast<char16_t>(u + 0x20);
  switch (u) {
    case 0x0386: case 0x03AC: return 0x03B1;
    case 0x0388: case 0x03AD: return 0x03B5;
    case 0x0389: case 0x03AE: return 0x03B7;
    case 0x038A: case 0x03AF: case 0x03CA: case 0x0390: return 0x03B9;
    case 0x038C: case 0x03CC: return 0x03BF;
    case 0x038E: case 0x03CD: case 0x03CB: case 0x03B0: return 0x03C5;
    case 0x038F: case 0x03CE: return 0x03C9;
    default: return u;
  }
}

bool IsSeparator(char16_t u) { return u == ' ' || u == '-' || u == '\'' || u == '.' || u == 0x2019 || u == 0x02BC; }

// The choices of every letter of a Cyrillic or Greek name (separators
// left out); Script::None when it holds anything else.
Script SpellingChoices(const std::string& utf8, std::vector<std::vector<std::string>>* choices) {
  choices->clear();
  std::vector<char16_t> units;
  if (!DecodeUtf8(utf8, &units)) return Script::None;
  Script script = Script::None;
  for (char16_t u : units) {
    if (IsSeparator(u)) continue;
    const char16_t small = SmallLetter(u);
    const Script here = small >= 0x0400 && small <= 0x04FF ? Script::Cyrillic
                        : small >= 0x0370 && small <= 0x03FF ? Script::Greek
                                                             : Script::None;
    const char* spellings = here == Script::Cyrillic ? CyrillicSpellings(small)
                            : here == Script::Greek  ? GreekSpellings(small)
                                                     : nullptr;
    if (spellings == nullptr || (script != Script::None && here != script)) return Script::None;
    script = here;
    std::vector<std::string> options;
    std::string option;
    for (const char* p = spellings;; ++p) {
      if (*p == '|' || *p == '\0') {
        options.push_back(option);
        option.clear();
        if (*p == '\0') break;
      } else {
        option += *p;
      }
    }
    choices->push_back(options);
  }
  return script;
}

// The letters of a Windows-1252 name folded to A-Z (separators left out);
// false when it holds a letter or sign outside A-Z after folding.
bool FoldedLatin(const std::string& name, std::string* letters) {
  letters->clear();
  for (unsigned char c : name) {
    if (c == ' ' || c == '-' || c == '\'' || c == '.' || c == 0x92 || c == 0x60 || c == 0xB4) continue;
    const unsigned char f = xel::ansiFoldTable[c];
    if (f < 'A' || f > 'Z') return false;
    letters->push_back(static_cast<char>(f));
  }
  return true;
}

bool MatchesChoices(const std::string& letters, const std::vector<std::vector<std::string>>& choices) {
  // reach[j]: the letters before j can be spelled by the choices so far.
  std::vector<char> reach(letters.size() + 1, 0), next(letters.size() + 1, 0);
  reach[0] = 1;
  for (const auto& options : choices) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    for (std::size_t j = 0; j <= letters.size(); ++j) {
      if (reach[j] == 0) continue;
      for (const std::string& o : options) {
        if (j + o.size() <= letters.size() && letters.compare(j, o.size(), o) == 0) {
          next[j + o.size()] = 1;
          any = true;
        }
      }
    }
    if (!any) return false;
    reach.swap(next);
  }
  return reach[letters.size()] != 0;
}

// Countries whose places' Cyrillic (Greek) names are their own, or were
// under the Soviet Union: the Latin spellings of those names are names
// people write.
bool WritesCyrillic(const std::string& country) {
  static const char* const kCountries[] = {"RU", "UA", "BY", "BG", "RS", "MK", "KZ", "KG", "TJ", "MN", "ME",
                                           "BA", "MD", "UZ", "TM", "AZ", "GE", "AM", "EE", "LV", "LT"};
  for (const char* c : kCountries) {
    if (country == c) return true;
  }
  return false;
}
bool WritesGreek(const std::string& country) { return country == "GR" || country == "CY"; }

// True when every word of name is a word of one of names: a short form
// ("Dvur Kralove" of "Dvur Kralove nad Labem"), which a spelling of a
// foreign name only resembles by chance.
bool WordsOf(const std::string& name, const std::vector<std::string>& names) {
  for (const std::string& w : Words(name)) {
    bool found = false;
    for (const std::string& other : names) {
      for (const std::string& o : Words(other)) found = found || SameName(w, o);
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool TransliterationOf(const std::string& latin, const std::string& source) {
  std::vector<std::vector<std::string>> choices;
  std::string letters;
  if (SpellingChoices(source, &choices) == Script::None || !FoldedLatin(latin, &letters)) return false;
  return MatchesChoices(letters, choices);
}

const char* RuleText(OtherNameRule rule) {
  switch (rule) {
    case OtherNameRule::NotRepresentable: return "other script or not representable in Windows-1252";
    case OtherNameRule::TooLong: return "longer than 63 bytes";
    case OtherNameRule::Punctuation: return "link, bracket or other punctuation";
    case OtherNameRule::TooShort: return "fewer than 3 letters";
    case OtherNameRule::Code: return "code (upper case, at most 4 letters)";
    case OtherNameRule::Romanisation: return "begins in lower case (romanisation)";
    case OtherNameRule::Transliteration:
      return "a Latin spelling of the place's Cyrillic or Greek name (places under 100,000 people)";
    case OtherNameRule::Phrase: return "a name of the place with an administrative word";
    case OtherNameRule::SameAsAnother: return "equal to another name of the place";
    default: return "";
  }
}

std::vector<std::string> FirstWordSpellings(const std::string& name) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < name.size() && ((name[i] >= 'A' && name[i] <= 'Z') || (name[i] >= 'a' && name[i] <= 'z'))) ++i;
  if (i == 0 || i >= name.size()) return out;
  const std::string word = name.substr(0, i);
  std::size_t j = i;
  bool dotted = false;
  if (name[j] == '.') {
    dotted = true;
    ++j;
  }
  if (j >= name.size()) return out;
  std::string rest;
  if (name[j] == ' ' || name[j] == '-') {
    rest = name.substr(j);
  } else if (dotted && IsLetter(static_cast<unsigned char>(name[j]))) {
    rest = " " + name.substr(j);  // "St.Gallen"
  } else {
    return out;
  }
  for (const auto& group : SpellingGroups()) {
    bool member = false;
    for (const char* spelling : group) member = member || EqualsIgnoringCase(word, spelling);
    if (!member) continue;
    for (std::size_t k = 0; k < group.size(); ++k) {
      if (EqualsIgnoringCase(word, group[k])) continue;
      // Abbreviations take a full stop before a blank ("St. Louis", "St-Denis").
      const bool abbreviation = k == 0 && rest[0] == ' ';
      out.push_back(std::string(group[k]) + (abbreviation ? "." : "") + rest);
    }
  }
  return out;
}

std::vector<std::string> WorldOnlyNames(const std::vector<std::string>& alternates) {
  std::vector<std::string> out;
  for (const std::string& a : alternates) {
    std::string narrow;
    if (a.empty() || a.size() > 200 || NarrowName(a, &narrow) != NameResult::NotRepresentable) continue;
    if (HasForeignPunctuation(a)) continue;
    // Letters: ASCII letters and every character beyond ASCII (the other
    // scripts' letters); a first letter in lower-case Latin is a
    // romanisation.
    int letters = 0;
    bool firstLower = false, seenLetter = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(a[i]);
      const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
      const bool lead = c >= 0xC0;  // the first byte of a character beyond ASCII
      if (lower || upper || lead) {
        if (!seenLetter) firstLower = lower;
        seenLetter = true;
        ++letters;
      }
    }
    if (letters < 2 || firstLower) continue;
    out.push_back(a);
  }
  return out;
}

std::vector<std::string> PlaceNames(const std::string& main, const std::string& asciiName,
                                    const std::vector<std::string>& alternates, OtherNameStats* stats,
                                    const PlaceScope& scope) {
  std::vector<std::string> names = {main};
  auto known = [&names](const std::string& n) {
    for (const std::string& k : names) {
      if (SameName(n, k)) return true;
    }
    return false;
  };
  auto leave = [stats](OtherNameRule rule) { ++stats->left[static_cast<int>(rule)]; };

  // Every form of the place's names that the code page holds, for the
  // administrative-phrase rule.
  std::vector<std::string> narrowed(alternates.size());
  std::vector<bool> representable(alternates.size(), false);
  std::vector<std::string> forms = {main};
  for (std::size_t i = 0; i < alternates.size(); ++i) {
    representable[i] = NarrowName(alternates[i], &narrowed[i]) == NameResult::Ok;
    if (representable[i]) forms.push_back(narrowed[i]);
  }

  // The Cyrillic and Greek names whose Latin spellings are left out (see
  // PlaceScope), as the letters' choices.
  std::vector<std::vector<std::vector<std::string>>> foreign;
  if (!scope.country.empty() && scope.population < kTransliteratedNamesFrom) {
    for (const std::string& a : alternates) {
      std::vector<std::vector<std::string>> choices;
      const Script script = SpellingChoices(a, &choices);
      if ((script == Script::Cyrillic && !WritesCyrillic(scope.country)) ||
          (script == Script::Greek && !WritesGreek(scope.country))) {
        foreign.push_back(std::move(choices));
      }
    }
  }
  auto transliterated = [&](const std::string& n) {
    std::string letters;
    if (foreign.empty() || !FoldedLatin(n, &letters)) return false;
    for (const auto& choices : foreign) {
      if (MatchesChoices(letters, choices)) return !WordsOf(n, {main, asciiName});
    }
    return false;
  };

  // GeoNames' ASCII name is the main name without its accents: kept
  // unless the collation already makes it the same.
  if (!asciiName.empty()) {
    ++stats->candidates;
    std::string ascii;
    if (NarrowName(asciiName, &ascii) != NameResult::Ok) {
      leave(OtherNameRule::NotRepresentable);
    } else if (ascii.size() > kCityNameLimit) {
      leave(OtherNameRule::TooLong);
    } else if (known(ascii)) {
      leave(OtherNameRule::SameAsAnother);
    } else {
      names.push_back(ascii);
      ++stats->kept;
    }
  }
  for (std::size_t i = 0; i < alternates.size(); ++i) {
    if (alternates[i].empty()) continue;
    ++stats->candidates;
    const std::string& n = narrowed[i];
    if (!representable[i]) leave(OtherNameRule::NotRepresentable);
    else if (n.size() > kCityNameLimit) leave(OtherNameRule::TooLong);
    else if (HasForeignPunctuation(n)) leave(OtherNameRule::Punctuation);
    else if (Letters(n) < 3) leave(OtherNameRule::TooShort);
    else if (IsCode(n)) leave(OtherNameRule::Code);
    else if (StartsLowerCase(n)) leave(OtherNameRule::Romanisation);
    else if (transliterated(n)) leave(OtherNameRule::Transliteration);
    else if (IsAdministrativePhrase(n, forms)) leave(OtherNameRule::Phrase);
    else if (known(n)) leave(OtherNameRule::SameAsAnother);
    else {
      names.push_back(n);
      ++stats->kept;
    }
  }

  const std::size_t named = names.size();
  for (std::size_t i = 0; i < named; ++i) {
    for (const std::string& s : FirstWordSpellings(names[i])) {
      if (s.size() <= kCityNameLimit && !known(s)) {
        names.push_back(s);
        ++stats->spellings;
      }
    }
  }
  return names;
}

}  // namespace xelb
