#include "other_names.h"

#include <cstring>

#include "cities/collation.h"
#include "names.h"

namespace xelb {

namespace {

constexpr std::size_t kCityNameLimit = 63;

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

}  // namespace

const char* RuleText(OtherNameRule rule) {
  switch (rule) {
    case OtherNameRule::NotRepresentable: return "other script or not representable in Windows-1252";
    case OtherNameRule::TooLong: return "longer than 63 bytes";
    case OtherNameRule::Punctuation: return "link, bracket or other punctuation";
    case OtherNameRule::TooShort: return "fewer than 3 letters";
    case OtherNameRule::Code: return "code (upper case, at most 4 letters)";
    case OtherNameRule::Romanisation: return "begins in lower case (romanisation)";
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

std::vector<std::string> PlaceNames(const std::string& main, const std::string& asciiName,
                                    const std::vector<std::string>& alternates, OtherNameStats* stats) {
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
