// The date text reader (see gedcom_date.h). The GEDCOM date value grammar:
//   value    = date | "ABT"/"CAL"/"EST" date | "BEF" date | "AFT" date
//            | "BET" date "AND" date | "FROM" date ["TO" date] | "TO" date
//            | "INT" date "(" phrase ")" | "(" phrase ")"
//   date     = [calendar] [[day] month] year [epoch]
//   calendar = "@#DGREGORIAN@" | "@#DJULIAN@" | "@#DFRENCH R@" | "@#DHEBREW@"
//            | "@#DROMAN@" | "@#DUNKNOWN@"                      (5.5, 5.5.1)
//            | "GREGORIAN" | "JULIAN" | "FRENCH_R" | "HEBREW"    (7.0)
//   year     = digits ["/" digits]  (the dual year of 5.5.1; French also roman, after an optional "AN")
//   epoch    = "BCE" (7.0) | "B.C." (5.5.1) | "BC"
// followed by an optional time "HH:MM[:SS][Z]". Keywords and months are read
// in any case. An ISO 8601 text "YYYY-MM-DD" or "YYYY-MM", with an optional
// time after "T" or a blank, is read as such.
#include "dates/gedcom_date.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "common/text.h"

namespace xel::dates {
namespace {

constexpr int kMaxTokens = 40;

struct Token {
  const char* text;  // into the upper-cased copy
  std::size_t length;
};

struct Tokens {
  char upper[kDateTextLimit + 1];
  Token items[kMaxTokens];
  int count = 0;
  const char* phraseStart = nullptr;  // into the original text: the phrase inside "( )"
  std::size_t phraseLength = 0;
  int phraseAt = -1;                  // the token index the phrase follows
};

bool Is(const Token& token, const char* word) {
  return token.length == std::strlen(word) && std::memcmp(token.text, word, token.length) == 0;
}

bool AllDigits(const char* p, std::size_t n) {
  if (n == 0) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
  }
  return true;
}

// The number of n digits at p (n at most 9).
int Number(const char* p, std::size_t n) {
  int value = 0;
  for (std::size_t i = 0; i < n; ++i) value = value * 10 + (p[i] - '0');
  return value;
}

void Say(char* message, std::size_t size, const char* text) { CopyText(message, size, text); }

template <typename... Args>
void SayF(char* message, std::size_t size, const char* format, Args... args) {
  if (size > 0) std::snprintf(message, size, format, args...);
}

// Splits text into blank-separated tokens, an "@#D...@" escape (which may
// hold a blank) being one token and a parenthesised phrase being kept apart.
bool Tokenize(const char* text, Tokens* tokens, char* message, std::size_t size) {
  const std::size_t length = std::strlen(text);
  for (std::size_t i = 0; i <= length; ++i) {
    const char c = text[i];
    tokens->upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  std::size_t i = 0;
  while (i < length) {
    const char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    if (c == '(') {
      // The phrase runs to the last ")" of the text, which must end it.
      std::size_t close = length;
      while (close > i && text[close - 1] != ')') --close;
      if (close <= i + 1) {
        Say(message, size, "A phrase opened with \"(\" is not closed with \")\".");
        return false;
      }
      for (std::size_t k = close; k < length; ++k) {
        if (text[k] != ' ' && text[k] != '\t') {
          Say(message, size, "Nothing may follow the closing \")\" of a phrase.");
          return false;
        }
      }
      tokens->phraseStart = text + i + 1;
      tokens->phraseLength = close - 1 - (i + 1);
      tokens->phraseAt = tokens->count;
      return true;
    }
    if (tokens->count == kMaxTokens) {
      Say(message, size, "The text has too many words for a date.");
      return false;
    }
    std::size_t end = i;
    if (std::strncmp(tokens->upper + i, "@#D", 3) == 0) {
      end = i + 3;
      while (end < length && text[end] != '@') ++end;
      if (end == length) {
        Say(message, size, "A calendar escape \"@#D...\" is not closed with \"@\".");
        return false;
      }
      ++end;
    } else {
      while (end < length && text[end] != ' ' && text[end] != '\t' && text[end] != '(') ++end;
    }
    tokens->items[tokens->count++] = {tokens->upper + i, end - i};
    i = end;
  }
  return true;
}

struct MonthCode {
  const char* code;
  int month;
};
constexpr MonthCode kRomanMonths[] = {{"JAN", 1}, {"FEB", 2}, {"MAR", 3}, {"APR", 4},  {"MAY", 5},  {"JUN", 6},
                                      {"JUL", 7}, {"AUG", 8}, {"SEP", 9}, {"OCT", 10}, {"NOV", 11}, {"DEC", 12}};
constexpr MonthCode kFrenchMonths[] = {{"VEND", 1}, {"BRUM", 2},  {"FRIM", 3},  {"NIVO", 4},  {"PLUV", 5},
                                       {"VENT", 6}, {"GERM", 7},  {"FLOR", 8},  {"PRAI", 9},  {"MESS", 10},
                                       {"THER", 11}, {"FRUC", 12}, {"COMP", 13}};
constexpr MonthCode kHebrewMonths[] = {{"TSH", 1}, {"CSH", 2}, {"KSL", 3}, {"TVT", 4},  {"SHV", 5},
                                       {"ADR", 6}, {"ADS", 7}, {"NSN", 8}, {"IYR", 9},  {"SVN", 10},
                                       {"TMZ", 11}, {"AAV", 12}, {"ELL", 13}};

template <std::size_t N>
int FindMonth(const MonthCode (&codes)[N], const Token& token) {
  for (const MonthCode& code : codes) {
    if (Is(token, code.code)) return code.month;
  }
  return 0;
}

int MonthOf(Calendar calendar, const Token& token) {
  switch (calendar) {
    case Calendar::kFrench: return FindMonth(kFrenchMonths, token);
    case Calendar::kHebrew: return FindMonth(kHebrewMonths, token);
    default: return FindMonth(kRomanMonths, token);
  }
}

// A calendar escape or keyword: true with *calendar set, false when the
// token is neither.
bool CalendarOf(const Token& token, Calendar* calendar, bool* known) {
  struct Name {
    const char* text;
    Calendar calendar;
  };
  static constexpr Name kNames[] = {
      {"@#DGREGORIAN@", Calendar::kGregorian}, {"@#DJULIAN@", Calendar::kJulian}, {"@#DFRENCH R@", Calendar::kFrench},
      {"@#DHEBREW@", Calendar::kHebrew},       {"@#DROMAN@", Calendar::kRoman},   {"@#DUNKNOWN@", Calendar::kUnknown},
      {"GREGORIAN", Calendar::kGregorian},     {"JULIAN", Calendar::kJulian},     {"FRENCH_R", Calendar::kFrench},
      {"HEBREW", Calendar::kHebrew}};
  for (const Name& name : kNames) {
    if (Is(token, name.text)) {
      *calendar = name.calendar;
      *known = true;
      return true;
    }
  }
  *known = false;
  return token.length >= 4 && std::strncmp(token.text, "@#D", 3) == 0;
}

// A roman numeral of at most 4999, or 0.
int RomanNumber(const Token& token) {
  int total = 0, previous = 0;
  for (std::size_t i = token.length; i-- > 0;) {
    int v = 0;
    switch (token.text[i]) {
      case 'I': v = 1; break;
      case 'V': v = 5; break;
      case 'X': v = 10; break;
      case 'L': v = 50; break;
      case 'C': v = 100; break;
      default: return 0;
    }
    total += v < previous ? -v : v;
    if (v > previous) previous = v;
  }
  return total > 0 ? total : 0;
}

bool IsEpoch(const Token& token) { return Is(token, "BCE") || Is(token, "B.C.") || Is(token, "BC"); }

// Reads the year token: digits with an optional dual year ("1731/32",
// "1731/2", "1731/1732"), or, for the French calendar, a roman numeral.
bool ReadYear(const Token& token, Calendar calendar, WrittenDate* date, char* message, std::size_t size) {
  const char* slash = static_cast<const char*>(std::memchr(token.text, '/', token.length));
  const std::size_t yearLength = slash != nullptr ? static_cast<std::size_t>(slash - token.text) : token.length;
  if (!AllDigits(token.text, yearLength)) {
    const int roman = calendar == Calendar::kFrench && slash == nullptr ? RomanNumber(token) : 0;
    if (roman == 0) {
      SayF(message, size, "\"%.*s\" is not a year.", static_cast<int>(token.length > 40 ? 40 : token.length),
           token.text);
      return false;
    }
    date->year = roman;
    return true;
  }
  if (yearLength > 5) {
    Say(message, size, "Years are read from 9999 BCE to 9999.");
    return false;
  }
  date->year = Number(token.text, yearLength);
  if (slash == nullptr) return true;
  const char* second = slash + 1;
  const std::size_t secondLength = token.length - yearLength - 1;
  if (!AllDigits(second, secondLength) || secondLength > 4) {
    Say(message, size, "A dual year is written as two years with a slash, as in 1731/32.");
    return false;
  }
  // The later year: its last digits follow the first year's.
  int modulus = 1;
  for (std::size_t i = 0; i < secondLength; ++i) modulus *= 10;
  const int written = Number(second, secondLength);
  const int next = date->year + 1;
  if (next % modulus != written) {
    SayF(message, size, "The dual year %.*s does not name two years in a row (%d/%d).",
         static_cast<int>(token.length), token.text, date->year, next);
    return false;
  }
  date->dualYear = next;
  return true;
}

// Reads one date from tokens [begin, end).
bool ReadDate(const Tokens& tokens, int begin, int end, WrittenDate* date, char* message, std::size_t size) {
  if (begin >= end) {
    Say(message, size, "A date is missing where the text expects one.");
    return false;
  }
  Calendar calendar = Calendar::kNone;
  bool known = false;
  if (CalendarOf(tokens.items[begin], &calendar, &known)) {
    if (!known) {
      SayF(message, size, "The calendar escape %.*s is not one that GEDCOM defines.",
           static_cast<int>(tokens.items[begin].length > 40 ? 40 : tokens.items[begin].length),
           tokens.items[begin].text);
      return false;
    }
    date->calendar = calendar;
    ++begin;
  }
  bool bce = false;
  if (end - begin >= 2 && IsEpoch(tokens.items[end - 1])) {
    bce = true;
    --end;
  }
  const int yearAt = end - 1;
  // "an II": the word before a French year is dropped.
  int restEnd = yearAt;
  if (calendar == Calendar::kFrench && restEnd > begin && Is(tokens.items[restEnd - 1], "AN")) --restEnd;
  const int n = restEnd - begin + 1;
  if (end - begin < 1) {
    Say(message, size, "A calendar is named but no year follows it.");
    return false;
  }
  if (n > 3) {
    Say(message, size, "A date holds at most a day, a month and a year.");
    return false;
  }
  const Token& yearToken = tokens.items[yearAt];
  if (FindMonth(kRomanMonths, yearToken) != 0 || FindMonth(kFrenchMonths, yearToken) != 0 ||
      FindMonth(kHebrewMonths, yearToken) != 0) {
    Say(message, size, "A date without a year is no date: write the year after the month.");
    return false;
  }
  if (!ReadYear(yearToken, calendar, date, message, size)) return false;
  date->precision = Precision::kYear;
  if (n >= 2) {
    const Token& monthToken = tokens.items[restEnd - 1];
    const int month = MonthOf(calendar, monthToken);
    if (month == 0) {
      const char* belongs = nullptr;
      if (calendar == Calendar::kNone || calendar == Calendar::kGregorian || calendar == Calendar::kJulian) {
        if (FindMonth(kFrenchMonths, monthToken) != 0) belongs = "the French Republican calendar (@#DFRENCH R@ or FRENCH_R)";
        if (FindMonth(kHebrewMonths, monthToken) != 0) belongs = "the Hebrew calendar (@#DHEBREW@ or HEBREW)";
      } else if (FindMonth(kRomanMonths, monthToken) != 0) {
        belongs = "the Gregorian and Julian calendars";
      }
      const int shown = static_cast<int>(monthToken.length > 40 ? 40 : monthToken.length);
      if (belongs != nullptr) {
        SayF(message, size, "The month %.*s belongs to %s, not to the calendar the date is read in.", shown,
             monthToken.text, belongs);
      } else {
        SayF(message, size, "\"%.*s\" is not a month of the %s calendar.", shown, monthToken.text,
             CalendarName(calendar == Calendar::kNone ? Calendar::kGregorian : calendar));
      }
      return false;
    }
    date->month = month;
    date->precision = Precision::kMonth;
  }
  if (n == 3) {
    const Token& dayToken = tokens.items[restEnd - 2];
    if (!AllDigits(dayToken.text, dayToken.length) || dayToken.length > 2) {
      SayF(message, size, "\"%.*s\" is not a day of the month.",
           static_cast<int>(dayToken.length > 40 ? 40 : dayToken.length), dayToken.text);
      return false;
    }
    date->day = Number(dayToken.text, dayToken.length);
    date->precision = Precision::kDay;
  }
  if (bce) {
    if (date->dualYear != 0 || (calendar != Calendar::kNone && calendar != Calendar::kGregorian &&
                                calendar != Calendar::kJulian)) {
      Say(message, size, "Only Gregorian and Julian years are counted before the common era.");
      return false;
    }
    if (date->year == 0) {
      Say(message, size, "There is no year 0 BCE.");
      return false;
    }
    date->year = 1 - date->year;  // 1 BCE is the astronomical year 0
  } else if (date->year == 0 && calendar != Calendar::kRoman && calendar != Calendar::kUnknown) {
    Say(message, size, "There is no year 0 in the calendars read; 1 BCE is written \"1 BCE\".");
    return false;
  }
  return true;
}

// "HH:MM[:SS][Z]": true with the time in *value.
bool ReadTime(const char* p, std::size_t n, DateValue* value) {
  if (n > 0 && (p[n - 1] == 'Z' || p[n - 1] == 'z')) {
    value->utc = true;
    --n;
  }
  if (!(n == 5 || n == 8) || !AllDigits(p, 2) || p[2] != ':' || !AllDigits(p + 3, 2)) return false;
  value->hour = Number(p, 2);
  value->minute = Number(p + 3, 2);
  if (n == 8) {
    if (p[5] != ':' || !AllDigits(p + 6, 2)) return false;
    value->second = Number(p + 6, 2);
    value->hasSeconds = true;
  }
  value->hasTime = true;
  return true;
}

bool LooksLikeTime(const Token& token) {
  return token.length >= 4 && std::memchr(token.text, ':', token.length) != nullptr;
}

bool CheckTime(const DateValue& value, char* message, std::size_t size) {
  if (value.hour > 23 || value.minute > 59 || value.second > 59) {
    Say(message, size, "The time of day is out of range (00:00:00 to 23:59:59).");
    return false;
  }
  return true;
}

// ISO 8601: "YYYY-MM-DD" or "YYYY-MM", optionally "THH:MM[:SS][Z]" or the
// same after one blank. Returns 1 read, 0 not ISO, -1 ISO but malformed.
int ReadIso(const char* text, DateValue* value, char* message, std::size_t size) {
  const std::size_t n = std::strlen(text);
  if (n < 7 || !AllDigits(text, 4) || text[4] != '-' || !AllDigits(text + 5, 2)) return 0;
  WrittenDate& date = value->parts[0];
  date.year = Number(text, 4);
  date.month = Number(text + 5, 2);
  date.precision = Precision::kMonth;
  std::size_t at = 7;
  if (n >= 10 && text[7] == '-' && AllDigits(text + 8, 2)) {
    date.day = Number(text + 8, 2);
    date.precision = Precision::kDay;
    at = 10;
  }
  if (at < n) {
    if ((text[at] != 'T' && text[at] != 't' && text[at] != ' ') || date.precision != Precision::kDay ||
        !ReadTime(text + at + 1, n - at - 1, value)) {
      Say(message, size, "An ISO date is written YYYY-MM-DD, with a time as THH:MM or THH:MM:SS after it.");
      return -1;
    }
    if (!CheckTime(*value, message, size)) return -1;
  }
  if (date.year == 0) {
    Say(message, size, "There is no year 0 in the calendars read; 1 BCE is written \"1 BCE\".");
    return -1;
  }
  value->kind = DateKind::kExact;
  value->iso = true;
  return 1;
}

}  // namespace

bool ParseDateText(const char* text, DateValue* value, char* message, std::size_t messageSize) {
  *value = DateValue{};
  // Blanks around the text do not count.
  while (*text == ' ' || *text == '\t') ++text;
  char trimmed[kDateTextLimit + 1];
  CopyText(trimmed, sizeof trimmed, text);
  std::size_t length = std::strlen(trimmed);
  while (length > 0 && (trimmed[length - 1] == ' ' || trimmed[length - 1] == '\t')) trimmed[--length] = '\0';
  if (length == 0) {
    Say(message, messageSize, "The date text is empty.");
    return false;
  }
  const int iso = ReadIso(trimmed, value, message, messageSize);
  if (iso != 0) return iso > 0;

  Tokens tokens;
  if (!Tokenize(trimmed, &tokens, message, messageSize)) return false;
  int end = tokens.count;
  // A time of day at the end.
  if (end > 0 && LooksLikeTime(tokens.items[end - 1]) && tokens.phraseStart == nullptr) {
    const Token& t = tokens.items[end - 1];
    // The copy is upper case: "z" reads as "Z", as ISO 8601 allows.
    if (!ReadTime(t.text, t.length, value)) {
      Say(message, messageSize, "A time of day is written HH:MM or HH:MM:SS, as in 14:05:30.");
      return false;
    }
    if (!CheckTime(*value, message, messageSize)) return false;
    --end;
  }
  if (tokens.phraseStart != nullptr) {
    const std::size_t n = tokens.phraseLength < kPhraseCapacity - 1 ? tokens.phraseLength : kPhraseCapacity - 1;
    std::memcpy(value->phrase, tokens.phraseStart, n);
    value->phrase[n] = '\0';
  }
  if (end == 0) {
    if (tokens.phraseStart == nullptr) {
      Say(message, messageSize, "The text holds a time but no date.");
      return false;
    }
    value->kind = DateKind::kPhrase;
    return true;
  }
  const Token& first = tokens.items[0];
  auto expectNoPhrase = [&]() {
    if (tokens.phraseStart != nullptr) {
      Say(message, messageSize, "A phrase in parentheses follows only INT date or stands alone.");
      return false;
    }
    return true;
  };
  if (Is(first, "INT")) {
    value->kind = DateKind::kInterpreted;
    if (tokens.phraseStart == nullptr) {
      Say(message, messageSize, "INT is followed by a date and a phrase in parentheses.");
      return false;
    }
    return ReadDate(tokens, 1, end, &value->parts[0], message, messageSize);
  }
  if (!expectNoPhrase()) return false;
  if (Is(first, "ABT") || Is(first, "CAL") || Is(first, "EST")) {
    value->kind = DateKind::kApproximate;
    value->approximation = Is(first, "ABT")   ? Approximation::kAbout
                           : Is(first, "CAL") ? Approximation::kCalculated
                                              : Approximation::kEstimated;
    return ReadDate(tokens, 1, end, &value->parts[0], message, messageSize);
  }
  if (Is(first, "BEF") || Is(first, "AFT")) {
    value->kind = Is(first, "BEF") ? DateKind::kBefore : DateKind::kAfter;
    return ReadDate(tokens, 1, end, &value->parts[0], message, messageSize);
  }
  // The index of a keyword after the first token, or -1.
  auto find = [&](const char* word) {
    for (int k = 1; k < end; ++k) {
      if (Is(tokens.items[k], word)) return k;
    }
    return -1;
  };
  if (Is(first, "BET")) {
    value->kind = DateKind::kBetween;
    const int andAt = find("AND");
    if (andAt < 0) {
      Say(message, messageSize, "BET is followed by a date, AND and a second date.");
      return false;
    }
    return ReadDate(tokens, 1, andAt, &value->parts[0], message, messageSize) &&
           ReadDate(tokens, andAt + 1, end, &value->parts[1], message, messageSize);
  }
  if (Is(first, "FROM")) {
    value->kind = DateKind::kPeriod;
    const int toAt = find("TO");
    if (toAt < 0) return ReadDate(tokens, 1, end, &value->parts[0], message, messageSize);
    return ReadDate(tokens, 1, toAt, &value->parts[0], message, messageSize) &&
           ReadDate(tokens, toAt + 1, end, &value->parts[1], message, messageSize);
  }
  if (Is(first, "TO")) {
    value->kind = DateKind::kPeriod;
    return ReadDate(tokens, 1, end, &value->parts[1], message, messageSize);
  }
  for (const char* word : {"AND", "TO"}) {
    if (find(word) >= 0) {
      SayF(message, messageSize, "%s belongs after BET or FROM and a first date.", word);
      return false;
    }
  }
  value->kind = DateKind::kExact;
  return ReadDate(tokens, 0, end, &value->parts[0], message, messageSize);
}

}  // namespace xel::dates
