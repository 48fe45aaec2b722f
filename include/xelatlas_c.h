/*
 * xelatlas C interface: the library for every language.
 *
 * Plain C names with the prefix xel_, every text in UTF-8, for hosts that
 * cannot link the C++ exports of xelatlas.h (Python through ctypes, Rust,
 * Go, Java through a foreign-function layer, ...). It lives in the same
 * shared library beside the 58 exports, which it calls: the answers and the
 * result codes are theirs (0 or more success, small negative numbers as
 * documented in docs/api.md).
 *
 * Conventions
 * - Text in: NUL-terminated UTF-8. Text that is not valid UTF-8 is refused
 *   with XEL_BAD_TEXT.
 * - Text out: a caller-supplied buffer and its size in bytes; the text is
 *   always NUL-terminated and never cut inside a character. A buffer too
 *   small for the answer gives XEL_BUFFER_TOO_SMALL (the buffer then holds
 *   the empty string). XEL_TEXT_CAPACITY bytes are always enough.
 * - Both directions go through the tables of the UTF-16 entry points: a
 *   character they cannot represent becomes "?" or a blank, as it does for a
 *   UTF-16 host. A text in that is longer than the export it reaches can take
 *   (in characters, one per UTF-16 code unit) is refused with
 *   XEL_TEXT_TOO_LONG rather than cut, so that no cut text is ever searched.
 * - A null input text counts as the empty text; a null output buffer (with
 *   any size) is allowed wherever the export allows a null output.
 * - The library keeps one process-wide state and takes no locks: call it
 *   from one thread at a time.
 *
 * Growing without breaking
 * - Every struct starts with a field `unsigned int size` that the caller
 *   sets to sizeof the struct it passes (unsigned int: four bytes on every
 *   platform, so the fields after it keep their places on 32 and 64 bits).
 *   A size smaller than the struct's first version (the one in this
 *   header) is refused with XEL_OUT_OF_RANGE and nothing is written; a
 *   larger size (a host built against a later header) is accepted, and the
 *   library never writes past `size` bytes nor past its own version of the
 *   struct, so the bytes of fields it does not know stay as the caller left
 *   them. The size field of a struct the caller passes is left as the caller
 *   set it.
 * - A struct nested in another (XelPlace in XelPlaceReading, XelClockReading
 *   in XelLocalTime) is filled by the library, its own size field included
 *   (sizeof its first version).
 * - An array of structs (xel_place_alternatives, xel_place_changes) is laid
 *   out with the stride the caller set in out[0].size; the library sets the
 *   size field of every element it fills to that stride.
 * - New fields are only appended to a struct, new functions only added, and
 *   no function changes its meaning.
 *
 * Sections: the result codes, the core layer (one function per capability
 * of the 58 exports), then the answers layer (place reading that forgives
 * what people type, alternatives, repeated and skipped local times, IANA
 * names, offsets, clock types, clock changes and other names).
 */
#ifndef XELATLAS_C_H
#define XELATLAS_C_H

#include <stddef.h>

#ifdef __cplusplus
#include "xelatlas.h"
#else
/* A C compiler gets the export macros only (the 58 exports are C++). */
#  include "xelatlas_export.h"
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ==== Result codes ===================================================== */

/* Every result code of this interface, each with one meaning. The core layer
 * passes the exports' own results through beside these (their tables are in
 * docs/api.md); the answers layer returns 0 or one of these. */
#define XEL_PLACE_NO_CITY (-1)      /* the city part names no place (of that county) */
#define XEL_PLACE_NO_COUNTRY (-2)   /* the country part names no catalogue entry */
#define XEL_PLACE_NO_PERSONAL (-3)  /* no comma, and no personal atlas to search */
#define XEL_PLACE_NO_COUNTY (-4)    /* the county part names no county of the entry */
#define XEL_NO_DATA_SET (-5)        /* no data set loaded (for times: no time tables) */
#define XEL_BAD_TEXT (-20)          /* an input text is not valid UTF-8 */
#define XEL_BUFFER_TOO_SMALL (-21)  /* an output buffer cannot hold the answer */
#define XEL_TEXT_TOO_LONG (-22)     /* an input text is longer than its limit */
#define XEL_OUT_OF_RANGE (-30)      /* a null pointer, a struct size too small, a date or value out of range */
#define XEL_UNKNOWN (-31)           /* no such zone, IANA name, clock type or catalogue place */
#define XEL_OUT_OF_MEMORY (-32)     /* memory ran out */
#define XEL_TIME_NO_ANSWER (-33)    /* the time tables give no answer for the place */

#define XEL_TEXT_CAPACITY 256      /* bytes that hold any text answer */

/* The years a local date may name in this interface's time answers, for
 * every host (xel_year_range gives them to a host that cannot read macros). */
#define XEL_FIRST_YEAR 1
#define XEL_LAST_YEAR 3000

/* The ZoneValue of "no zone" (CityFields [4], and the zone under local mean
 * time). Some other ZoneValues name a history of zones (a zone link) rather
 * than one zone: xel_zone_link_table tells them apart. */
#define XEL_NO_ZONE 30000

/* Rows the changes table holds (xel_build_changes_table, xel_make_changes_table). */
#define XEL_CHANGE_ROWS 300

/* ==== Core layer ======================================================= */

/* One function for each capability of the 58 exports, with the export's
 * results (16-bit results and soundex ids as int; the time-change lookup
 * takes its export's 16-bit numbers). Limits of the texts in are below. */

/* Longest texts in, in characters (one per UTF-16 code unit) unless bytes
 * are said: a longer one is refused with XEL_TEXT_TOO_LONG. */
#define XEL_LIMIT_NAME 63          /* country, county and city names */
#define XEL_LIMIT_PERSONAL_NAME 60 /* personal place names */
#define XEL_LIMIT_FIND_CITY 255    /* xel_find_city texts */
#define XEL_LIMIT_SOUNDEX 103      /* soundex texts */
#define XEL_LIMIT_ZONE_TEXT 63     /* xel_zone_from_name texts */
#define XEL_LIMIT_MARKER 63        /* xel_city_at markers, in bytes */
#define XEL_LIMIT_DATA_DIR 242     /* the data folder, in bytes */
#define XEL_LIMIT_PERSONAL_DIR 244 /* the personal folder, in bytes */
#define XEL_LIMIT_PLACE_TEXT 1023  /* xel_read_place texts, in bytes */

/* -- Set-up and settings -- */

/* Loads the data set in data_dir and the personal atlas in personal_dir
 * (SetPathsA). On Linux a path is passed on as its bytes, which is how the
 * file system names it (UTF-8 or not: any bytes name a folder there);
 * elsewhere it is UTF-8 and goes through the 8-bit table. Null or empty: as
 * for SetPathsA. Returns the data-set format (10 legacy, 20+ current), 0
 * when no data set was found, XEL_BAD_TEXT (not on Linux) or
 * XEL_TEXT_TOO_LONG (nothing was released then). */
XELATLAS_API int XELATLAS_CALL xel_set_paths(const char* data_dir, const char* personal_dir);
/* The data set's revision text (8 digits): 0, or XEL_BUFFER_TOO_SMALL. */
XELATLAS_API int XELATLAS_CALL xel_revision_date(char* out, size_t out_size);
XELATLAS_API void XELATLAS_CALL xel_set_return_abbreviations(int value);
XELATLAS_API void XELATLAS_CALL xel_set_dup_return_flag(int value);
XELATLAS_API void XELATLAS_CALL xel_set_illinois_treatment(int value);
XELATLAS_API void XELATLAS_CALL xel_set_half_hour_dst(int value);

/* -- Countries -- */

XELATLAS_API int XELATLAS_CALL xel_country_count(void);
/* Name and abbreviation of catalogue entry index (GetCountryAtIndexA): the
 * name's length in characters, or 0 with both empty for an index out of
 * range; XEL_BUFFER_TOO_SMALL when an output cannot hold its text. Either
 * output may be null. */
XELATLAS_API int XELATLAS_CALL xel_country_at(int index, char* name, size_t name_size, char* abbreviation,
                                              size_t abbreviation_size);
XELATLAS_API int XELATLAS_CALL xel_select_country_by_index(int index);
XELATLAS_API int XELATLAS_CALL xel_select_country_by_name(const char* name);
XELATLAS_API int XELATLAS_CALL xel_alternate_count(void);
/* GetAlternateAtIndexA: the entry the alternate selects, or -1. */
XELATLAS_API int XELATLAS_CALL xel_alternate_at(int index, char* name, size_t name_size, char* abbreviation,
                                                size_t abbreviation_size);

/* -- Counties of the selected country -- */

XELATLAS_API int XELATLAS_CALL xel_county_count(void);
XELATLAS_API int XELATLAS_CALL xel_county_at(int index, char* name, size_t name_size);
XELATLAS_API int XELATLAS_CALL xel_county_name(int number, char* name, size_t name_size);
XELATLAS_API int XELATLAS_CALL xel_county_number(const char* name);

/* -- Cities of the selected country -- */

XELATLAS_API int XELATLAS_CALL xel_city_count(void);
/* GetCityAtIndexA: the dupFlag; when it is 1 the UTF-8 marker (null: none,
 * at most 63 bytes) is appended to the name. */
XELATLAS_API int XELATLAS_CALL xel_city_at(int index, const char* marker, char* name, size_t name_size);
/* GetDataFields: fields holds six values. */
XELATLAS_API int XELATLAS_CALL xel_city_fields(int index, int* fields);
XELATLAS_API int XELATLAS_CALL xel_city_index(const char* name, int* insert_at);
XELATLAS_API int XELATLAS_CALL xel_city_index_in_county(const char* name, int county_number, int* insert_at);
/* FindCityA: "city, county, country", "city, country" or a bare personal
 * place. The texts are written as FindCityA writes them (on -1 and -4 too);
 * fields (six values) must not be null, the text outputs may be. */
XELATLAS_API int XELATLAS_CALL xel_find_city(const char* text, char* city, size_t city_size, char* county,
                                             size_t county_size, char* country, size_t country_size, int* fields);
/* SoundexFirstCityA, SoundexNextCityA, SoundexClose. city and county may be
 * null. A session that answered while its output was too small still moves
 * on: give XEL_TEXT_CAPACITY bytes. */
XELATLAS_API int XELATLAS_CALL xel_soundex_first(const char* text, char* city, size_t city_size, char* county,
                                                 size_t county_size);
XELATLAS_API int XELATLAS_CALL xel_soundex_next(int id, char* city, size_t city_size, char* county,
                                                size_t county_size);
XELATLAS_API int XELATLAS_CALL xel_soundex_close(int id);

/* -- Personal atlas -- */

/* AddToPersonalA: fields holds five values (as xel_city_fields gives them). */
XELATLAS_API int XELATLAS_CALL xel_personal_add(const char* name, const int* fields);
XELATLAS_API int XELATLAS_CALL xel_personal_delete_at(int index);
XELATLAS_API int XELATLAS_CALL xel_personal_delete(const char* name);

/* -- Time -- */

/* XELtimechangelookupA with the date in the usual order: 0 and the clock
 * type in *clock_type, or the lookup's negative answer. Any output may be
 * null. The abbreviation keeps its trailing blanks. */
XELATLAS_API int XELATLAS_CALL xel_time_change_lookup(short year, short month, short day, short hour, short minute,
                                                      short zone, short time_table_code, short* zone_out,
                                                      short* clock_type, short* illinois_marker,
                                                      char* abbreviation, size_t abbreviation_size);
XELATLAS_API int XELATLAS_CALL xel_zone_count(void);
/* GetZoneNameAtIndexA: the row's ZoneValue, or 30000 with the name empty. */
XELATLAS_API int XELATLAS_CALL xel_zone_name_at(int row, char* name, size_t name_size);
/* GetZoneNameA: 0, or XEL_BUFFER_TOO_SMALL. */
XELATLAS_API int XELATLAS_CALL xel_zone_name(int zone, char* name, size_t name_size);
XELATLAS_API int XELATLAS_CALL xel_zone_from_name(const char* text);
/* GetZoneTypeAbbreviationA: 0, or XEL_BUFFER_TOO_SMALL. */
XELATLAS_API int XELATLAS_CALL xel_zone_type_abbreviation(int zone, int clock_type, char* abbreviation,
                                                          size_t abbreviation_size);
XELATLAS_API int XELATLAS_CALL xel_build_changes_table(int zone, int time_table_code, int last_year, int convert,
                                                       int expand);
XELATLAS_API int XELATLAS_CALL xel_make_changes_table(int country, int city, int last_year, int convert,
                                                      int expand);
/* GetChangeAtIndex: the row's PackedDateTime, or -3. */
XELATLAS_API int XELATLAS_CALL xel_change_at(int index, int* zone, int* kind);

/* ==== Answers layer ==================================================== */

/*
 * Answers a person can trust: which place a typed text was taken to be and
 * which others share its name, both readings of a local time that occurred
 * twice or never, the IANA zone and abbreviation of a place at a moment, the
 * UTC moment of every answer, and zone texts in one convention. Offsets are
 * seconds EAST of UTC here (UTC-05:00 is -18000), unlike the ZoneValue of
 * the exports (units of 4 seconds, positive west). Texts are UTF-8. Parts of
 * these answers come from side tables of the data set ("xelzones.txt",
 * "xelabbr.txt", "xelrank.txt", "xelsubd.txt"); without them the answers
 * fall back to the library's own names and say so (xel_answers_tables).
 */

/* The results of this layer are listed with every other code at the top. */

#define XEL_MESSAGE_CAPACITY 512 /* bytes that hold any message of this layer */

/* Which part of a place text was not understood (XelPlaceReading.missPart). */
#define XEL_PART_NONE 0
#define XEL_PART_CITY 1
#define XEL_PART_COUNTY 2
#define XEL_PART_COUNTRY 3 /* the country, state or province at the end */

/* A place of the catalogue. */
typedef struct XelPlace {
  unsigned int size;                 /* sizeof(XelPlace), set by the caller (or the library when nested) */
  char city[XEL_TEXT_CAPACITY];      /* the stored name ("Frankfurt (Oder)") */
  char county[XEL_TEXT_CAPACITY];    /* the county's stored name, or empty */
  char country[XEL_TEXT_CAPACITY];   /* the catalogue entry's name */
  char countryAbbreviation[16];      /* the entry's abbreviation ("KY", "DEU") */
  int countryIndex;                  /* catalogue index of the entry */
  int cityIndex;                     /* index of the place within the entry */
  int fields[6];                     /* CityFields, as GetDataFields answers */
  int latitude;                      /* seconds of arc, north positive */
  int longitude;                     /* seconds of arc, EAST positive */
  int countyNumber;                  /* fields[0] % 1000 */
  int populationRank;                /* 1 = the most populous of its name; 0 unknown */
  long long population;              /* GeoNames population; -1 unknown */
  int sameNameCount;                 /* places of this name in the entry, itself included */
  int mainCityIndex;                 /* when city is another name of the place: its main */
  char mainName[XEL_TEXT_CAPACITY];  /* name's index and the name; else -1 and empty */
} XelPlace;

/* The reading of a place text. */
typedef struct XelPlaceReading {
  unsigned int size;                 /* sizeof(XelPlaceReading), set by the caller */
  XelPlace place;                    /* the place taken (when the result is 0) */
  int alternativeCount;              /* other places xel_place_alternatives lists */
  int candidateCount;                /* catalogue entries that the country part fitted */
  int candidates[8];                 /* their catalogue indexes, in the order tried */
  int answeredBy;                    /* position in candidates of the entry that answered; -1 (worldwide,
                                        or an entry holding a region the text named: see reading) */
  int countyGiven;                   /* 1 when a county part was read, 0 otherwise */
  int missPart;                      /* XEL_PART_* of the part not understood */
  char missText[XEL_TEXT_CAPACITY];  /* that part as typed */
  char message[XEL_MESSAGE_CAPACITY];/* one English sentence: what was taken, or what failed */
  /* Appended fields (a caller whose size stops before them gets none of them): */
  int guess;                         /* 1 when another reading of the text is close: the place taken is a guess
                                        (reading says why; otherCountryIndex/otherCityIndex the other place) */
  int countyAnswer;                  /* 1 when the text named a county, not a place: place is the county's most
                                        populous place, whose position and zone stand for the county */
  int countyZoneCount;               /* with countyAnswer: zones the county's places lie in (above 1: flagged) */
  int otherCountryIndex;             /* with guess: the place of the other reading, else -1 and -1 */
  int otherCityIndex;
  char reading[XEL_MESSAGE_CAPACITY];/* how each part was read, "; " between them: taken as what, left out and
                                        why, a county or division hint overruled and why, a guess and why */
} XelPlaceReading;

/* Reads "city[, county][, state or country][, country]" forgivingly: county
 * words (" County", "Co.", "Parish", "Borough" ...), ISO 3166-2 codes and
 * names of provinces and states ("QC", "NSW", "Bayern"), a last part naming
 * the country of a US state ("..., Illinois, USA"), common country forms
 * ("USA", "U.S.", "UK", "Korea, South", "South Korea"), customary US state
 * abbreviations ("Ill.", "D.C."), accents, case and punctuation; and the
 * texts of real records (docs/api.md, "Texts of real records"): empty
 * parts and postal codes left out, parts between town and country read as
 * county filters that choose without vetoing (a county that does not hold
 * the place is overruled, and the reading says so), a first part naming a
 * county and no place read as that county (countyAnswer), a division or a
 * region (another language, a former country, a historic state) naming
 * its country, buildings, township words, metropolitan areas and old
 * abbreviations around the town. Every
 * catalogue entry that fits the country part is tried in catalogue order
 * (Georgia: the US state, then the country); the first that has the city
 * answers. Among places of one name the county, when given, chooses; then
 * the rank: the place the set's flags mark (the most populous), then the
 * others by population. A text without a comma, or whose last part names
 * no catalogue entry, is read worldwide (see "World search"): a place of
 * the personal atlas of that name first, then the world's most populous
 * place of that name, a place known by it only as another name counting a
 * tenth of its people; candidateCount is then 0, answeredBy -1 and
 * alternativeCount the other places of the name worldwide, and a last part
 * that named no entry is kept as a hint in missPart (XEL_PART_COUNTRY) and
 * missText although the result is 0 (the exports' FindCityA keeps its own
 * rule). Returns 0 with out->place filled, or XEL_PLACE_NO_CITY,
 * _NO_COUNTRY, _NO_PERSONAL, _NO_COUNTY or XEL_NO_DATA_SET with missPart,
 * missText and message saying what was not understood; XEL_BAD_TEXT for text
 * that is not UTF-8, XEL_TEXT_TOO_LONG beyond XEL_LIMIT_PLACE_TEXT bytes. Leaves the entry tried last
 * selected, as FindCityA does. */
XELATLAS_API int XELATLAS_CALL xel_read_place(const char* text, XelPlaceReading* out);

/* xel_read_place with a hint of what each part of the text is: `form` lists
 * its levels as GEDCOM's PLAC.FORM does ("City, County, State, Country");
 * null or empty for none. When the form has as many parts as the text, a
 * part whose level the atlas has no field for (Street, Address, House,
 * Building, Farm, Cemetery, Church, Hospital, Township) is left out, and an
 * empty town part (City, Town, Village, Place ...) before a non-empty
 * County or District part makes the text name that county (countyAnswer);
 * a town part names a town (no county-of-that-name guess). A form with
 * another number of parts is not applied, and the reading says so. The
 * form follows the text's limits (XEL_LIMIT_PLACE_TEXT bytes, UTF-8).
 * Returns as xel_read_place. */
XELATLAS_API int XELATLAS_CALL xel_read_place_form(const char* text, const char* form, XelPlaceReading* out);

/* The place at (countryIndex, cityIndex). 0, or XEL_UNKNOWN. */
XELATLAS_API int XELATLAS_CALL xel_place_at(int countryIndex, int cityIndex, XelPlace* out);

/* The other places that a person may have meant by the place at
 * (countryIndex, cityIndex), laid out with the stride out[0].size (at least
 * sizeof the first version of XelPlace) when capacity is above 0: the others of the same name in its entry
 * (equal under the name comparison of the searches, by rank); never a
 * longer name that begins with it ("Chicago Heights" for "Chicago"). An
 * other name stored as a record of its own stands for its place's main
 * name; records at one position count as one place, under the fuller name. Writes
 * at most capacity places and returns how many there are in all (at most
 * 64), or a negative result. */
XELATLAS_API int XELATLAS_CALL xel_place_alternatives(int countryIndex, int cityIndex, XelPlace* out,
                                                       int capacity);

/* How far the answer's clock is known to have held at the place
 * (XelLocalTime.certainty, XelChange.certainty), judged by the rules of the
 * data set's "xelcertainty.txt" (docs/api.md, "Certainty"):
 * RECORDED: no rule speaks against the zone's history at this place and moment;
 * UNCERTAIN: local practice is known to have differed from the zone's history
 *   (US daylight saving by local option before 1967 away from the zone's
 *   principal city, Indiana before 1970, ...), or the place lies near a place
 *   on another clock before 1970; certaintyReason says which;
 * UNJUDGED: a rule that needs the place's latitude applies, and the call gave
 *   none (xel_local_time, xel_local_time_seconds): the xel_place_* calls judge it. */
#define XEL_CERTAINTY_RECORDED 0
#define XEL_CERTAINTY_UNCERTAIN 1
#define XEL_CERTAINTY_UNJUDGED 2

/* How often a local time occurred at a place (XelLocalTime.kind). */
#define XEL_TIME_ONCE 0
#define XEL_TIME_REPEATED 1 /* clocks were set back: it occurred twice */
#define XEL_TIME_SKIPPED 2  /* clocks were set forward: it never occurred */

/* Which reading of a repeated or skipped time (the fold argument). */
#define XEL_FOLD_LIBRARY (-1) /* the library's own rule (see docs/api.md) */
#define XEL_FOLD_EARLIER 0    /* the offset in force before the change (PEP 495 fold=0) */
#define XEL_FOLD_LATER 1      /* the offset in force after the change (PEP 495 fold=1) */

/* One reading of a local time. A summer time of 20, 30 or 40 minutes (Ghana
 * 1920-1941, New Zealand 1927-1945, ...), which the exports answer as standard
 * time of a zone that much further east, is read here as what the clock was:
 * clockType 1 (daylight; 5 for 30 minutes), zone the standard zone, offset
 * the clock's own (for 20 and 40 minutes not xel_clock_offset's hour).
 * Local mean time keeps the side of the date line of the zone's history
 * (Alaska before 1867-10-18, the Philippines before 1845): offset is then
 * the longitude's mean solar time plus or minus a day. */
typedef struct XelClockReading {
  unsigned int size;            /* sizeof(XelClockReading), set by the library */
  int offset;                   /* seconds east of UTC, LMT included */
  int clockType;                /* 0 standard, 1 daylight, 2 war, 3 double, 4 LMT, 5 half-hour */
  int zone;                     /* ZoneValue in force (30000 under LMT) */
  long long utc;                /* the UTC moment, seconds since 1970-01-01T00:00:00Z */
  char utcText[32];             /* the same as ISO 8601, "2023-11-05T06:30:00Z" */
  char offsetText[16];          /* "UTC-05:00" ("UTC-05:50:36" under LMT) */
  char abbreviation[16];        /* IANA abbreviation ("CDT", "LMT", "+0530" where none) */
  char libraryAbbreviation[8];  /* the library's own, blanks removed ("CDT") */
  char libraryZoneName[32];     /* the library's zone name ("US Central (+6)") */
} XelClockReading;

/* The answer for a local time at a place. */
typedef struct XelLocalTime {
  unsigned int size;            /* sizeof(XelLocalTime), set by the caller */
  int kind;                     /* XEL_TIME_ONCE, _REPEATED or _SKIPPED */
  int chosen;                   /* index into readings of the answer given */
  int library;                  /* index of the reading the library's rule gives */
  XelClockReading readings[2];  /* [0] earlier offset, [1] later; equal when ONCE */
  char ianaZone[64];            /* the place's IANA zone ("America/Chicago"), or empty */
  int ianaAbbreviations;        /* 1 when the abbreviations come from the IANA tables */
  int lookupAnswer;             /* the time-change lookup's own answer at the time asked: the clock
                                   type, or its negative answer (see XEL_TIME_NO_ANSWER below) */
  int illinoisMarker;           /* the lookup's Illinois marker (0 or -1) */
  int certainty;                /* XEL_CERTAINTY_*: whether the zone's history is known to hold
                                   for this place at this moment (see below) */
  char certaintyReason[128];    /* one line saying why it may not; empty when RECORDED */
  char historyZone[64];         /* the IANA zone whose history gave the answer where the place then
                                   belonged to another jurisdiction ("Europe/Berlin"), else empty */
  char jurisdiction[64];        /* that jurisdiction ("German Empire"), else empty */
} XelLocalTime;

/* Reads a local date and time at a place given by its zone and time-table
 * code (CityFields [4] and [3]), its longitude (seconds of arc, east
 * positive; it sets local mean time) and its catalogue entry (-1 when
 * unknown; it picks the IANA zone name where two zones share a table).
 * hour < 0 means the time of day is unknown (noon is used, as the library
 * does). fold chooses the reading of a repeated or skipped time. Returns 0,
 * XEL_NO_DATA_SET, XEL_TIME_NO_ANSWER or XEL_OUT_OF_RANGE. On
 * XEL_TIME_NO_ANSWER, lookupAnswer holds the lookup's answer: negative when
 * it had none; a clock type (0 or more) when it answered with a clock that
 * gives no offset (no zone, or a code that is no clock type), readings[0]
 * then holding that clock type, the zone, the library's abbreviation and zone
 * name, with offset and UTC moment 0 and their texts empty. */
XELATLAS_API int XELATLAS_CALL xel_local_time(int zone, int timeTableCode, int longitude, int countryIndex,
                                               int year, int month, int day, int hour, int minute, int fold,
                                               XelLocalTime* out);

/* xel_local_time for a place of the catalogue. */
XELATLAS_API int XELATLAS_CALL xel_place_time(const XelPlace* place, int year, int month, int day, int hour,
                                               int minute, int fold, XelLocalTime* out);

/* xel_local_time with the seconds of the local time (second 0-59), read to
 * the second: the readings' UTC moments (utc, utcText) keep them, and where
 * a change's two offsets differ by a part of a minute (local mean time to a
 * zone's time) a repeated stretch begins, or a skipped one ends, at the
 * second the difference gives (Chicago 1883-11-18 11:50:36 occurred twice,
 * 11:50:35 once). hour < 0 (time of day unknown) ignores minute and second,
 * as xel_local_time does. Same results, XEL_OUT_OF_RANGE also for a second
 * outside 0-59. */
XELATLAS_API int XELATLAS_CALL xel_local_time_seconds(int zone, int timeTableCode, int longitude, int countryIndex,
                                                       int year, int month, int day, int hour, int minute,
                                                       int second, int fold, XelLocalTime* out);

/* xel_local_time_seconds for a place of the catalogue. */
XELATLAS_API int XELATLAS_CALL xel_place_time_seconds(const XelPlace* place, int year, int month, int day,
                                                       int hour, int minute, int second, int fold,
                                                       XelLocalTime* out);

/* Many wall times read in one call, each as xel_local_time_seconds reads
 * it: rows holds count rows of XEL_LOCAL_TIMES_IN ints (zone, timeTableCode,
 * longitude, countryIndex, year, month, day, hour, minute, second, fold),
 * out receives XEL_LOCAL_TIMES_OUT ints a row: that call's result, the kind
 * (XEL_TIME_ONCE, _REPEATED, _SKIPPED), the reading chosen (0 or 1) and the
 * UTC offset in seconds east of the chosen reading (kind, reading and
 * offset 0 on a result other than 0). Returns the number of rows answered
 * with result 0; XEL_OUT_OF_RANGE, and nothing written, for a negative
 * count or a missing array. For hosts that convert tables of records
 * without a call per row. */
#define XEL_LOCAL_TIMES_IN 11
#define XEL_LOCAL_TIMES_OUT 4
XELATLAS_API int XELATLAS_CALL xel_local_times(int count, const int* rows, int* out);

/* The IANA zone of a place's time table into name (at most size bytes).
 * 0, XEL_UNKNOWN (no side table or no place with that table) or
 * XEL_BUFFER_TOO_SMALL. */
XELATLAS_API int XELATLAS_CALL xel_iana_zone(int zone, int timeTableCode, int countryIndex, char* name,
                                              size_t size);

/* Kinds of zone text (XelZone.kind). */
#define XEL_ZONE_OFFSET 1 /* "UTC-05:00", "-05:00", "UTC+5:30", "+0530", "UTC" */
#define XEL_ZONE_IANA 2   /* "America/Chicago": zone and time table of its places */
#define XEL_ZONE_NAME 3   /* the library's zone names and standard abbreviations ("EST") */

typedef struct XelZone {
  unsigned int size; /* sizeof(XelZone), set by the caller */
  int kind;
  int zone;          /* ZoneValue for CityFields [4] (may be a zone link for IANA) */
  int timeTableCode; /* for an IANA name, its places' code; 0 otherwise */
  int offset;        /* standard offset, seconds east of UTC (today's for IANA) */
  char name[64];     /* "UTC-05:00", the IANA name, or the library's zone name */
} XelZone;

/* Reads a zone text. Offsets count east positive, as ISO 8601 does: "-05:00"
 * is five hours behind UTC. A bare number without a sign is refused (the
 * older exports read it west positive). 0, XEL_UNKNOWN, XEL_BAD_TEXT. */
XELATLAS_API int XELATLAS_CALL xel_parse_zone(const char* text, XelZone* out);

/* Whether a standard zone (a ZoneValue, links resolved at the current year)
 * is plausible at a longitude (seconds of arc, east positive): its offset
 * lies within 4 hours of the longitude's mean solar time, across the date
 * line. Returns 1 plausible, 0 not, or a negative result; *minutes (may be
 * null) receives the zone's distance from mean solar time. */
XELATLAS_API int XELATLAS_CALL xel_zone_fits_longitude(int zone, int longitude, int* minutes);

/* Writes an offset (seconds east) as "UTC+05:30" ("UTC-05:50:36" when it has
 * seconds) into out. 0 or XEL_BUFFER_TOO_SMALL. */
XELATLAS_API int XELATLAS_CALL xel_format_offset(int offset, char* out, size_t size);

/* -- Years, offsets and clock types -- */

/* XEL_FIRST_YEAR and XEL_LAST_YEAR into *first and *last (either may be null). */
XELATLAS_API void XELATLAS_CALL xel_year_range(int* first, int* last);

/* The offset east of UTC, in seconds, of a clock of clockType on a ZoneValue:
 * the zone's standard offset, plus one hour for daylight and war time, two
 * for double daylight time, half an hour for half-hour daylight time. Local
 * mean time (clockType 4) is the mean solar time of the longitude (seconds of
 * arc, east positive), to the nearest second, whatever the zone. Returns 0
 * with *offset set; XEL_UNKNOWN (*offset 0) for XEL_NO_ZONE, a zone link or a
 * code that is no clock type; XEL_OUT_OF_RANGE for a null offset or a
 * longitude beyond 180 degrees. */
XELATLAS_API int XELATLAS_CALL xel_clock_offset(int zone, int clockType, int longitude, int* offset);

/* The name of a clock type into out: "standard time", "daylight time", "war
 * time", "double daylight time", "local mean time", "half-hour daylight
 * time". 0; XEL_UNKNOWN (out holds "") for a code that is no clock type;
 * XEL_BUFFER_TOO_SMALL; XEL_OUT_OF_RANGE for a null out or size 0. */
XELATLAS_API int XELATLAS_CALL xel_clock_type_name(int clockType, char* out, size_t size);

/* The number of the zone-history table a zone link names (1 or more; the
 * library's zone names call it "zone history table N"), or 0 for a ZoneValue
 * that is no link (a standard zone, XEL_NO_ZONE). */
XELATLAS_API int XELATLAS_CALL xel_zone_link_table(int zone);

/* -- Positions -- */

/* The position of city index of the selected catalogue entry, in seconds of
 * arc, north and EAST positive (CityFields [1] and the negated [2]): 0;
 * XEL_UNKNOWN (both 0) for an index without a readable record;
 * XEL_OUT_OF_RANGE for a null output. */
XELATLAS_API int XELATLAS_CALL xel_city_position(int index, int* latitude, int* longitude);

/* -- Other names -- */

/* The other-name records of catalogue entry countryIndex, in city order: a
 * data set may store a former, foreign or differently spelled name of a place
 * as a record of its own, and "othernames.dat" leads from it to the record of
 * the place's main name. cities[k] is such a record's city index, mains[k]
 * the index of its main-name record. Writes at most capacity pairs (the
 * arrays may be null when capacity is 0) and returns how many there are in
 * all: 0 for an entry without other names or a set without the table;
 * XEL_NO_DATA_SET, XEL_UNKNOWN (no such entry) or XEL_OUT_OF_RANGE. The
 * selected entry does not change. */
XELATLAS_API int XELATLAS_CALL xel_other_names(int countryIndex, int* cities, int* mains, int capacity);

/* -- Clock changes -- */

/* The code of a changes-table row that follows the US daylight rule (one the
 * table could not expand, beyond its last year). */
#define XEL_CHANGE_US_RULE 10

/* One clock change of a place. */
typedef struct XelChange {
  unsigned int size;           /* the stride of the array, set by the caller in out[0] */
  int beginning;               /* 1: in force from the beginning (no date: the first row) */
  int year, month, day;        /* the local date and time of the change, on the clock */
  int hour, minute;            /* in force before it; all 0 when beginning */
  int zone;                    /* ZoneValue from the change on (XEL_NO_ZONE under local mean time) */
  int clockType;               /* clock type from the change on, or a code the changes table
                                  passes through (XEL_CHANGE_US_RULE, XEL_NO_ZONE: no information) */
  int offsetKnown;             /* 1 when offset holds; 0 when the clock gives none */
  int offset;                  /* seconds east of UTC in force from the change on */
  char offsetText[16];         /* "UTC-05:00", "UTC+00:09:21"; empty when unknown */
  int utcKnown;                /* 1 when utc holds (never for the first row) */
  long long utc;               /* the instant of the change: its local time read on the clock in
                                  force just before it (local mean time before the first change),
                                  seconds since 1970-01-01T00:00:00Z */
  char utcText[32];            /* the same as ISO 8601, "1883-11-18T18:00:00Z"; empty when unknown */
  char abbreviation[16];       /* the IANA abbreviation where the data set carries the IANA tables
                                  and they agree on the offset; else the library's */
  char libraryAbbreviation[16];/* the library's own, trailing blanks removed */
  int certainty;               /* XEL_CERTAINTY_* of the clock from this change on, judged at the
                                  change (at the first moment of the row for the first row) */
  char certaintyReason[128];   /* why it may not hold; empty when RECORDED */
  char historyZone[64];        /* the IANA zone whose history gives the clock from the change on
                                  where the place then belonged to another jurisdiction, else empty */
  char jurisdiction[64];       /* that jurisdiction ("German Empire"), else empty */
} XelChange;

/* Every clock change of the place at (countryIndex, cityIndex) up to the end
 * of lastYear, the US daylight rule expanded (the changes table of
 * xel_make_changes_table with convert 0 and expand 1, which it leaves built):
 * first a row of local mean time when the place's table starts at a moment,
 * then one row per row of the changes table. Where the zone's history puts local mean
 * time on the other side of the date line first (Alaska until 1867), the first
 * row has that offset and a second row, of local mean time on the longitude's
 * side, the date of the day's step back. Writes at most capacity rows
 * with the stride out[0].size (at least sizeof the first version of XelChange)
 * and returns how many there are in all (at most XEL_CHANGE_ROWS + 2); *complete (may be null) receives 0
 * when the changes table was full (XEL_CHANGE_ROWS rows), so that later
 * changes are missing, else 1. XEL_NO_DATA_SET, XEL_UNKNOWN (no such place,
 * or no changes table for it), XEL_OUT_OF_RANGE (lastYear outside
 * XEL_FIRST_YEAR..XEL_LAST_YEAR, a size too small, capacity below 0 or a null
 * out with capacity above 0) or XEL_OUT_OF_MEMORY. Selects the entry. */
XELATLAS_API int XELATLAS_CALL xel_place_changes(int countryIndex, int cityIndex, int lastYear, XelChange* out,
                                                  int capacity, int* complete);

/* Rows read from the data set's side tables (0 for a table left out). */
typedef struct XelAnswersTables {
  unsigned int size; /* sizeof(XelAnswersTables), set by the caller */
  int zones, abbreviations, ranks, subdivisions;
  int otherNames; /* pairs of "othernames.dat" (other name, main name) */
  int certaintyRules;  /* rows of "xelcertainty.txt" */
  int clockEras;       /* rows of "xeleras.txt" */
  int clockNotesLeftOut; /* damaged rows of those two tables, passed over */
} XelAnswersTables;
/* 0, or XEL_OUT_OF_RANGE (null, or a size too small). */
XELATLAS_API int XELATLAS_CALL xel_answers_tables(XelAnswersTables* out);

/* ==== Dates ============================================================ */

/*
 * Dates as genealogical records write them (GEDCOM 5.5, 5.5.1 and 7.0) or
 * as ISO 8601 "YYYY-MM-DD", with an optional time "HH:MM[:SS]", read in the
 * calendar they are written in (Gregorian, Julian, French Republican,
 * Hebrew) or in the calendar the place used on that day, and converted
 * exactly to the proleptic Gregorian calendar and a day number. The table
 * of calendar reforms behind the "calendar of the day" is the library's own
 * (xel_calendar_reform_at lists it). docs/dates.md describes the forms read,
 * the modes and the table.
 *
 * Years are astronomical: 1 BCE is year 0, 44 BCE is -43. A day number
 * counts days from 1970-01-01 (Gregorian), as the UTC moments of the answers
 * layer count seconds from it; add 2440588 for the Julian day number.
 * Hebrew months are numbered as GEDCOM lists them: 1 Tishri ... 6 Adar
 * (Adar I in a leap year), 7 Adar II (leap years only), 8 Nisan ... 13
 * Elul; French Republican months 1 Vendemiaire ... 12 Fructidor, 13 the
 * complementary days, and the year is the year of the Republic.
 */

/* Longest texts in of the dates, in bytes (a longer one is refused with
 * XEL_TEXT_TOO_LONG). */
#define XEL_LIMIT_DATE_TEXT 255   /* xel_parse_date texts */
#define XEL_LIMIT_PLACE_CODE 15   /* ISO 3166-1 and 3166-2 codes of the dates */

/* How a date without a calendar of its own is read (calendarMode). */
#define XEL_CALENDAR_DEFAULT 0   /* GEDCOM dates: AUTO; ISO dates: GREGORIAN */
#define XEL_CALENDAR_AUTO 1      /* the calendar the place used on that day */
#define XEL_CALENDAR_JULIAN 2    /* the Julian calendar */
#define XEL_CALENDAR_GREGORIAN 3 /* the (proleptic) Gregorian calendar */

/* Calendars (XelCalendarDay.calendar). */
#define XEL_CAL_NONE 0      /* no date, or a day no calendar here converts */
#define XEL_CAL_GREGORIAN 1
#define XEL_CAL_JULIAN 2
#define XEL_CAL_FRENCH_R 3  /* French Republican */
#define XEL_CAL_HEBREW 4
#define XEL_CAL_ROMAN 5     /* GEDCOM @#DROMAN@ (read, never converted) */
#define XEL_CAL_UNKNOWN 6   /* GEDCOM @#DUNKNOWN@ (read, never converted) */
#define XEL_CAL_OTHER 7     /* a place's own calendar the library does not convert */
#define XEL_CAL_SWEDISH 8   /* Sweden's calendar of 1700-1712 (not converted) */

/* The result codes of the dates, each with one meaning beside those of the
 * result-code section (XEL_BAD_TEXT, XEL_TEXT_TOO_LONG, XEL_OUT_OF_RANGE);
 * xel_parse_date leaves the reason of every one in message. */
#define XEL_DATE_OK 0                  /* one day (a day, or INT with a day: the record's reading) */
#define XEL_DATE_NO_SINGLE_DAY (-40)   /* read, but it names no single day: a month, a year, a range, a
                                          period, an approximate date, a phrase; the parts say what was
                                          given */
#define XEL_DATE_SYNTAX (-41)          /* not a date of any form read */
#define XEL_DATE_NO_SUCH_DAY (-42)     /* its calendar has no such day (30 FEB, month 13) */
#define XEL_DATE_NEVER_EXISTED (-43)   /* the place skipped that day when it changed calendar */
#define XEL_DATE_OTHER_CALENDAR (-44)  /* the place then used a calendar that is not converted */
#define XEL_DATE_NOT_CONVERTED (-45)   /* @#DROMAN@, @#DUNKNOWN@, a French Republican day outside
                                          the years it was used, a year beyond -9999..9999 */
#define XEL_DATE_REGION_NEEDED (-46)   /* the country's parts changed calendar on different days:
                                          give the region, or the calendar */

/* The form of a date value (XelDate.kind). */
#define XEL_DATE_EXACT 1        /* a day, a month or a year ("12 MAR 1890", "MAR 1890", "1890") */
#define XEL_DATE_APPROXIMATE 2  /* ABT, CAL, EST (XelDate.approximation) */
#define XEL_DATE_BEFORE 3       /* BEF date */
#define XEL_DATE_AFTER 4        /* AFT date */
#define XEL_DATE_BETWEEN 5      /* BET date AND date */
#define XEL_DATE_PERIOD 6       /* FROM date [TO date], TO date */
#define XEL_DATE_INTERPRETED 7  /* INT date (phrase) */
#define XEL_DATE_PHRASE 8       /* (phrase) alone */

/* XelDate.approximation */
#define XEL_APPROX_NONE 0
#define XEL_APPROX_ABOUT 1       /* ABT */
#define XEL_APPROX_CALCULATED 2  /* CAL */
#define XEL_APPROX_ESTIMATED 3   /* EST */

/* How much of a date part was given (XelDatePart.precision). */
#define XEL_PRECISION_NONE 0
#define XEL_PRECISION_YEAR 1
#define XEL_PRECISION_MONTH 2
#define XEL_PRECISION_DAY 3

/* Warnings (bits of XelDate.warnings; the message words each one set). */
#define XEL_DATE_WARN_LOCAL_DIFFERS 0x01   /* the place wrote that day otherwise then (local) */
#define XEL_DATE_WARN_OLD_STYLE_YEAR 0x02  /* a day of 1 January-24 March where the year began on
                                              25 March: its year may be the Old Style one */
#define XEL_DATE_WARN_NO_REFORM_ROW 0x04   /* no table row for the place: the reform of 1582 was used */
#define XEL_DATE_WARN_AREA_NOTE 0x08       /* the table row's note concerns this date */
#define XEL_DATE_WARN_DUAL_YEAR_GREGORIAN 0x10 /* a dual year under an explicit Gregorian calendar */
#define XEL_DATE_WARN_LOCAL_UNKNOWN 0x20   /* the place's calendar of the day is not known for it */

/* A day (or month, or year) in one calendar. */
typedef struct XelCalendarDay {
  unsigned int size; /* sizeof(XelCalendarDay), set by the caller (or the library when nested) */
  int calendar;      /* XEL_CAL_* */
  int year;     /* astronomical */
  int month;    /* 0 when not given */
  int day;      /* 0 when not given */
} XelCalendarDay;

/* One date of a date value: the date, or each end of a range or period. */
typedef struct XelDatePart {
  unsigned int size;             /* sizeof(XelDatePart), set by the library (always nested) */
  int precision;                 /* XEL_PRECISION_*; NONE: this part is absent */
  XelCalendarDay written;        /* as written, in the calendar it was read in */
  int dualYear;                  /* the later year of "1731/32" (1732); 0 without one */
  int converted;                 /* 1 when the fields below hold the conversion */
  XelCalendarDay gregorian;      /* the first day the part covers, proleptic Gregorian */
  XelCalendarDay gregorianLast;  /* its last day (a month's, a year's; the same day for a day) */
  long long dayNumber;           /* days since 1970-01-01 of the first day */
  long long lastDayNumber;       /* ... and of the last */
  XelCalendarDay local;          /* the first day as the place wrote it then (calendar 0: unknown) */
} XelDatePart;

/* The reading of a date text. */
typedef struct XelDate {
  unsigned int size;             /* sizeof(XelDate), set by the caller */
  int kind;                      /* XEL_DATE_EXACT ... _PHRASE */
  int approximation;             /* XEL_APPROX_* */
  int calendarMode;              /* the mode used (DEFAULT resolved to AUTO or GREGORIAN) */
  int iso;                       /* 1 when the text was an ISO 8601 date */
  XelDatePart first;             /* the date; the FROM or BET end */
  XelDatePart last;              /* the TO or AND end (precision NONE otherwise) */
  int hasTime;                   /* 1 when a time of day was given */
  int hour, minute, second;      /* the time (second 0 when not given) */
  int hasSeconds;                /* 1 when the seconds were written */
  int utcTime;                   /* 1 when the time ended in "Z" */
  int warnings;                  /* XEL_DATE_WARN_* bits */
  char phrase[XEL_TEXT_CAPACITY];    /* the phrase of INT or (phrase), UTF-8 */
  char area[64];                 /* the calendar table's area used ("Great Britain"), or empty */
  char message[XEL_MESSAGE_CAPACITY]; /* one English sentence: the reason, the day read, or the warning */
} XelDate;

/* Reads a date text (at most XEL_LIMIT_DATE_TEXT bytes of UTF-8) at a place
 * given by its ISO 3166-1 country code (alpha-2 or alpha-3, "GB", "GBR"; null
 * or empty: none) and optional ISO 3166-2 region ("GB-SCT" or "SCT"; for a US state
 * "US" and "IL"). calendarMode says how a date without its own calendar
 * (escape or keyword) is read. out->size must be set. Returns XEL_DATE_OK
 * for one day, XEL_DATE_NO_SINGLE_DAY with the parts for anything else that
 * was read, or the reason it was not read (XEL_DATE_SYNTAX ...
 * XEL_DATE_REGION_NEEDED, XEL_BAD_TEXT, XEL_TEXT_TOO_LONG, XEL_OUT_OF_RANGE
 * for a null out, a size too small or a mode not listed: nothing is written
 * then). out is filled as far as the text was read, message always. */
XELATLAS_API int XELATLAS_CALL xel_parse_date(const char* text, int calendarMode, const char* countryCode,
                                              const char* regionCode, XelDate* out);

/* xel_parse_date at a catalogue entry (countryIndex: XelPlace.countryIndex,
 * CityFields [5]; -1 for no place). The entry's abbreviation gives the
 * codes: a two-letter one is a US state or territory of the catalogue
 * ("KY": country "US", region "KY"; Puerto Rico, a Spanish colony until
 * 1898, "PR" as its own country), a three-letter one an ISO 3166-1 alpha-3
 * code ("GBR"). An entry index out of range, or one whose abbreviation is
 * neither, reads the date without a place. Results as xel_parse_date's. */
XELATLAS_API int XELATLAS_CALL xel_parse_date_at(const char* text, int calendarMode, int countryIndex,
                                                 XelDate* out);

/* The day number (days since 1970-01-01) of year/month/day in calendar
 * (XEL_CAL_GREGORIAN, _JULIAN, _FRENCH_R, _HEBREW): 0, XEL_DATE_NO_SUCH_DAY,
 * XEL_DATE_NOT_CONVERTED (a calendar not converted, a French day outside its
 * use) or XEL_OUT_OF_RANGE (null dayNumber). */
XELATLAS_API int XELATLAS_CALL xel_calendar_day_number(int calendar, int year, int month, int day,
                                                       long long* dayNumber);

/* The date of dayNumber in calendar into *out (out->size set by the
 * caller): 0, XEL_DATE_NOT_CONVERTED (a calendar not converted, a French day
 * outside its use, a day beyond the years read: out then holds calendar 0)
 * or XEL_OUT_OF_RANGE (null out, or a size too small: nothing is written). */
XELATLAS_API int XELATLAS_CALL xel_calendar_from_day_number(int calendar, long long dayNumber,
                                                            XelCalendarDay* out);

/* A stretch of days an area wrote in a calendar other than its reform's. */
typedef struct XelCalendarEra {
  unsigned int size;     /* sizeof(XelCalendarEra), set by the library (always nested) */
  int calendar;          /* XEL_CAL_SWEDISH or XEL_CAL_FRENCH_R */
  XelCalendarDay from;   /* first day (Swedish: as Sweden wrote it; else Gregorian) */
  XelCalendarDay until;  /* last day, included */
} XelCalendarEra;

/* A row of the calendar table. */
typedef struct XelCalendarReform {
  unsigned int size;               /* sizeof(XelCalendarReform), set by the caller */
  int index;                       /* the row's index; -1 for the rule of 1582 used where no row applies */
  char country[4];                 /* ISO 3166-1 alpha-2 ("GB"); empty for the rule of 1582 */
  char country3[4];                /* alpha-3 ("GBR") */
  char region[8];                  /* ISO 3166-2 ("GB-SCT"), or empty for the whole country */
  char area[64];                   /* the area's English name */
  int before;                      /* XEL_CAL_JULIAN, or XEL_CAL_OTHER */
  char otherCalendar[64];          /* for XEL_CAL_OTHER, its name */
  int exact;                       /* 1: lastOld was followed by firstNew; 0: the area's parts changed
                                      on different days between them (dates between are refused) */
  XelCalendarDay lastOld;          /* the last Julian day (calendar 0 for OTHER) */
  XelCalendarDay firstNew;         /* the first Gregorian day */
  int yearStartsJanuary;           /* first year begun on 1 January (25 March before); 0: always */
  int eraCount;                    /* eras used */
  XelCalendarEra eras[2];
  char note[XEL_TEXT_CAPACITY];    /* a warning about parts of the area, or empty */
  int noteUntil;                   /* the note concerns dates before this year */
  char source[XEL_TEXT_CAPACITY];  /* where the row's facts come from */
} XelCalendarReform;

/* Rows of the calendar table. */
XELATLAS_API int XELATLAS_CALL xel_calendar_reform_count(void);
/* Row index (0 .. count - 1; -1 is the rule of 1582 used where no row
 * applies) into *out (size set): 0, or XEL_OUT_OF_RANGE. */
XELATLAS_API int XELATLAS_CALL xel_calendar_reform_at(int index, XelCalendarReform* out);
/* The row that xel_parse_date uses for a place into *out (size set; index
 * -1 when no row applies and the rule of 1582 is used): 0, XEL_BAD_TEXT,
 * XEL_TEXT_TOO_LONG (a code beyond XEL_LIMIT_PLACE_CODE bytes) or XEL_OUT_OF_RANGE. */
XELATLAS_API int XELATLAS_CALL xel_calendar_reform(const char* countryCode, const char* regionCode,
                                                   XelCalendarReform* out);

/* ==== World search ===================================================== */

/* A name, a prefix or a misspelt name looked up in every catalogue entry at
 * once, or in one. Names are compared folded: compatibility forms
 * (full-width letters, ligatures) as plain letters, case ignored, Latin,
 * Greek and Cyrillic accents optional, blanks and punctuation ignored. The
 * index of every name is made on the first call after a load (loading
 * itself only opens its file): read from the set's "xelworld.idx" (written
 * by the open-data builder: every place's population, and the names in
 * other scripts and with letters outside Windows-1252 that the atlas files
 * cannot hold; docs/api.md describes it), or, for a set without a fitting
 * one, built from the city records (their names, the ranks table's
 * populations). The personal atlas is not searched. */

/* Kinds of the name that matched. */
#define XEL_NAME_MAIN 0         /* the place's own (main) name */
#define XEL_NAME_OTHER 1        /* another name the set stores for it */
#define XEL_NAME_OTHER_SCRIPT 2 /* a name only the world index holds */

/* One place found. */
typedef struct XelWorldMatch {
  unsigned int size;                   /* sizeof(XelWorldMatch): out[0].size is the stride */
  XelPlace place;                      /* the place, its main name's record, as xel_place_at fills it */
  char matchedName[XEL_TEXT_CAPACITY]; /* the name that matched (UTF-8) */
  int matchedCityIndex;                /* the record holding that name (the main record's index for XEL_NAME_OTHER_SCRIPT) */
  int matchedKind;                     /* XEL_NAME_MAIN, XEL_NAME_OTHER or XEL_NAME_OTHER_SCRIPT */
  int distance;                        /* edits from the typed text, folded (0 for exact and prefix matches) */
} XelWorldMatch;

/* The three searches share their arguments and results. text: UTF-8, at
 * most 255 bytes. country: a catalogue entry's name or abbreviation as
 * xel_select_country_by_name takes it, or null or empty for every entry.
 * out: capacity matches laid out with the stride out[0].size (at least
 * sizeof the first version of XelWorldMatch); each place appears once.
 * Returns the number of places found in all (at most capacity are
 * written), or XEL_NO_DATA_SET, XEL_BAD_TEXT, XEL_TEXT_TOO_LONG,
 * XEL_PLACE_NO_COUNTRY (the country text names no entry), XEL_OUT_OF_RANGE
 * (a size too small, capacity below 0, or a null out with capacity above 0)
 * or XEL_OUT_OF_MEMORY. Each may change the selected entry. */

/* The places with a name equal to text, best first: by population, a place
 * found only through another name counting a tenth of its people (so a main
 * name wins between places of comparable size, and "Bombay" still takes
 * Mumbai over a village called Bombay). */
XELATLAS_API int XELATLAS_CALL xel_world_find(const char* text, const char* country, XelWorldMatch* out,
                                              int capacity);
/* The places with a name beginning with text: names equal to the whole text
 * first, then by population (for a text beginning more than 256 names, the
 * total counts the places taken until capacity was filled). */
XELATLAS_API int XELATLAS_CALL xel_world_complete(const char* text, const char* country, XelWorldMatch* out,
                                                  int capacity);
/* The places whose folded name is within one edit of text (up to 4
 * characters) or two edits (longer): insertions, deletions, substitutions
 * and swaps of neighbouring characters, each place through its closest
 * name. Those one edit away or none come first, then those two away; each
 * group by a weight: the place's population, times 100 for its main name, a
 * tenth per edit, and for one edit the kind of slip (a letter left out,
 * doubled or swapped with its neighbour 1, replaced 1/2, added without
 * doubling a neighbour 3/10). */
XELATLAS_API int XELATLAS_CALL xel_world_suggest(const char* text, const char* country, XelWorldMatch* out,
                                                 int capacity);

/* The world index of the loaded set. */
typedef struct XelWorldIndexInfo {
  unsigned int size; /* sizeof(XelWorldIndexInfo), set by the caller */
  int places;        /* places indexed */
  int names;         /* names indexed (entries) */
  int fromFile;      /* 1: xelworld.idx, mapped; 0: built from the city records */
} XelWorldIndexInfo;
/* 0, XEL_NO_DATA_SET, XEL_OUT_OF_RANGE (null, or a size too small) or XEL_OUT_OF_MEMORY. */
XELATLAS_API int XELATLAS_CALL xel_world_index_info(XelWorldIndexInfo* out);

/* ==== Nearest places =================================================== */

/* The places of the loaded data set nearest to a position: every place of
 * every catalogue entry but the personal atlas, each once, under its main
 * name (the records of other names, xel_other_names, are left out). The
 * tree of their positions is built on the first call after a load (loading
 * itself costs nothing) and kept until the next load. Distances are along
 * the great circle of a sphere of the mean Earth radius, 6371.0088 km. */

/* The most places one call lists. */
#define XEL_NEAR_MOST 1000

/* One place near the position asked. */
typedef struct XelNearPlace {
  unsigned int size;  /* sizeof(XelNearPlace): out[0].size is the stride */
  int countryIndex;   /* catalogue index of the entry (xel_place_at gives the rest) */
  int cityIndex;      /* index of the place's main-name record within the entry */
  int latitude;       /* seconds of arc, north positive */
  int longitude;      /* seconds of arc, EAST positive */
  double distanceKm;  /* from the position asked, in kilometres */
} XelNearPlace;

/* The limit places nearest to (latitude, longitude), degrees north and east
 * (-90..90, -180..180), nearest first; places at one distance in catalogue
 * order, then city order (where the limit cuts between places at one
 * distance, those the tree meets first are kept). radiusKm above 0 leaves out the places farther
 * than that; 0 takes them however far. out: capacity places laid out with
 * the stride out[0].size (at least sizeof the first version of
 * XelNearPlace). Returns how many places there are in all (at most limit;
 * at most capacity are written), or XEL_NO_DATA_SET, XEL_OUT_OF_RANGE (a
 * position out of range or not finite, limit outside 1..XEL_NEAR_MOST, a
 * radius below 0 or not finite, a size too small, capacity below 0 or a
 * null out with capacity above 0) or XEL_OUT_OF_MEMORY. The selected entry
 * does not change. */
XELATLAS_API int XELATLAS_CALL xel_near(double latitude, double longitude, int limit, double radiusKm,
                                        XelNearPlace* out, int capacity);

/* The places xel_near chooses from (building the tree if need be), or
 * XEL_NO_DATA_SET or XEL_OUT_OF_MEMORY. */
XELATLAS_API int XELATLAS_CALL xel_near_place_count(void);

/* The distance in kilometres between two positions (degrees north and east)
 * by the formula of xel_near, in *km: 0, or XEL_OUT_OF_RANGE (a null km or a
 * degree that is not finite). */
XELATLAS_API int XELATLAS_CALL xel_distance_km(double latitude1, double longitude1, double latitude2,
                                               double longitude2, double* km);

/* ---- Names of regions ----
 * The territories that a country or division part of a place text may name
 * beyond the catalogue's own entry names, abbreviations and counties: a
 * country in another language ("Allemagne", "Россия"), a withdrawn country
 * ("USSR"), a historic state or division ("German Empire", "East Prussia",
 * "Middlesex", "Rhône-Alpes"), a division by its own name ("Bayern",
 * "Seine-et-Marne"). They come from the set's regions table
 * ("xelregions.txt") and its ISO 3166-2 subdivisions; the place reading
 * tries them for a part it does not otherwise understand. */

/* Kinds of a region target. */
#define XEL_REGION_TRANSLATION 0       /* a country's or division's name in another language */
#define XEL_REGION_FORMER_COUNTRY 1    /* a withdrawn country (ISO 3166-3) */
#define XEL_REGION_HISTORIC_STATE 2    /* a historic state, empire or colony */
#define XEL_REGION_HISTORIC_DIVISION 3 /* a historic division (a province, a county, a région before 2016) */
#define XEL_REGION_DIVISION 4          /* a division of today by its own or another name */

/* One territory that holds (part of) the one named. */
typedef struct XelRegionTarget {
  unsigned int size;                   /* sizeof(XelRegionTarget): out[0].size is the stride */
  int countryIndex;                    /* the catalogue entry that holds it today */
  int county;                          /* the county number within it, -1 for the whole entry */
  int fromYear;                        /* years in which the name stood for it, 0 when open */
  int toYear;
  int kind;                            /* XEL_REGION_TRANSLATION .. XEL_REGION_DIVISION */
  char named[XEL_TEXT_CAPACITY];       /* the territory named, in English ("German Empire") */
  char country[XEL_TEXT_CAPACITY];     /* the entry's name as the catalogue spells it */
  char countyName[XEL_TEXT_CAPACITY];  /* the county's name, empty for the whole entry */
  char source[XEL_TEXT_CAPACITY];      /* where the name comes from */
} XelRegionTarget;

/* The territories a region text (UTF-8, at most 255 bytes; case, accents
 * and punctuation do not count) names, best first. out: capacity targets
 * laid out with the stride out[0].size (at least sizeof the first version of
 * XelRegionTarget). Returns how many there are in all (0: none; at most
 * capacity are written), or XEL_NO_DATA_SET, XEL_BAD_TEXT,
 * XEL_TEXT_TOO_LONG, XEL_OUT_OF_RANGE (a size too small, capacity below 0
 * or a null out with capacity above 0) or XEL_OUT_OF_MEMORY. The selected
 * entry does not change. */
XELATLAS_API int XELATLAS_CALL xel_region_targets(const char* text, XelRegionTarget* out, int capacity);

#ifdef __cplusplus
}
#endif

#endif /* XELATLAS_C_H */
