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
 * Sections: the core layer (one function per capability of the 58
 * exports), then the answers layer (place reading that forgives what
 * people type, alternatives, repeated and skipped local times, IANA names).
 */
#ifndef XELATLAS_C_H
#define XELATLAS_C_H

#include <stddef.h>

#ifdef __cplusplus
#include "xelatlas.h"
#else
/* A C compiler gets the export macros only (the 58 exports are C++). */
#  if defined(_WIN32)
#    if defined(XELATLAS_BUILDING)
#      define XELATLAS_API __declspec(dllexport)
#    elif defined(XELATLAS_STATIC)
#      define XELATLAS_API
#    else
#      define XELATLAS_API __declspec(dllimport)
#    endif
#    define XELATLAS_CALL __cdecl
#  else
#    define XELATLAS_API __attribute__((visibility("default")))
#    define XELATLAS_CALL
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of this interface beyond those of the exports. */
#define XEL_BAD_TEXT (-20)         /* an input text is not valid UTF-8 */
#define XEL_BUFFER_TOO_SMALL (-21) /* an output buffer cannot hold the answer */
#define XEL_TEXT_TOO_LONG (-22)    /* an input text is longer than its limit */
#define XEL_TEXT_CAPACITY 256      /* bytes that hold any text answer */

/* ==== Core layer ======================================================= */

/* One function for each capability of the 58 exports, with the export's
 * results (16-bit results and soundex ids as int; the time-change lookup
 * takes its export's 16-bit numbers). Limits of the texts in, in
 * characters: names 63, personal place names 60, FindCity texts 255,
 * soundex texts 103, zone texts 63, markers 63 bytes, the data folder 242
 * and the personal folder 244 bytes. */

/* -- Set-up and settings -- */

/* Loads the data set in data_dir and the personal atlas in personal_dir
 * (SetPathsA). On Linux a path is passed on as its UTF-8 bytes, which is how
 * the file system names it; elsewhere it goes through the 8-bit table. Null
 * or empty: as for SetPathsA. Returns the data-set format (10 legacy, 20+
 * current), 0 when no data set was found, XEL_BAD_TEXT or XEL_TEXT_TOO_LONG
 * (nothing was released then). */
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



#ifdef __cplusplus
}
#endif

#endif /* XELATLAS_C_H */
