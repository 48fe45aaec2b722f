/*
 * xelatlas: place lookup and civil-time history.
 *
 * The one header a host includes. Every export is a plain C++ function with
 * the cdecl calling convention; text functions come in an 8-bit form (suffix
 * A, Windows-1252 text for current data sets, OEM text for legacy sets) and a
 * UTF-16 form (suffix W). Results of 0 or more mean success; failures are
 * small negative numbers, documented in docs/api.md.
 *
 * The library keeps one process-wide state and takes no locks: call it from
 * one thread at a time. Output buffers belong to the caller and must be at
 * least as large as documented (64 bytes or units for city and county names,
 * 61 for country names, 7 for abbreviations, 9 for the revision date).
 */
#ifndef XELATLAS_H
#define XELATLAS_H

#include "xelatlas_export.h"

#if defined(_WIN32)
/* UTF-16 text unit of the W entry points. */
typedef wchar_t XelWideChar;
#else
/* UTF-16 text unit of the W entry points. */
typedef char16_t XelWideChar;
#endif

/* ---- Names of the numbers ---------------------------------------------- */

/* The documented numbers of the exports under names, for code and
 * documentation: each family's results, the clock types, the kinds of the
 * changes table and the "no zone" value. The exports still take and answer
 * plain integers (their types never change); every name converts to one
 * implicitly, e.g. FindCityA(...) == xelatlas::FindCityResult::NoCountry.
 * Each family is a namespace of its own, so one word may name the same
 * meaning in several families. */
namespace xelatlas {

/* Which clock a place kept (XELtimechangelookupA's *clockTypeOut, the
 * clockType of GetZoneTypeAbbreviationA, the kinds of the changes table). */
namespace ClockType {
enum Value : short {
  Standard = 0,
  Daylight = 1,
  War = 2,
  DoubleDaylight = 3,
  LocalMeanTime = 4,  /* no zone: the clock followed the sun at the place */
  HalfHourDaylight = 5
};
}

/* A ZoneValue that names no zone (unknown, or local mean time in force);
 * what the zone functions answer instead of an error. */
namespace Zone {
enum Value : int { NoZone = 30000 };
}

/* SetPathsA/W: the format of the data set loaded (a current set may answer
 * more than 20: the format version of its US file). */
namespace SetPathsResult {
enum Value : int { NoDataSet = 0, Legacy = 10, Current = 20 };
}

/* SetCountryByIndex (1 selected), SetCountryByNameA/W and
 * GetAlternateAtIndexA/W (an index, or -1). */
namespace CountryResult {
enum Value : int {
  Selected = 1,
  NotFound = -1  /* no such index, or no entry of that name */
};
}

/* GetCountyCount, GetCountyAtIndexA/W, GetCountyNameFromNumberA/W (1 found)
 * and GetCountyNumberFromNameA/W. */
namespace CountyResult {
enum Value : int {
  Found = 1,
  NoCountrySelected = -1,
  NotFound = -2,   /* no county of that number or name; by index: none there, the
                      personal atlas, or a county that cannot be read */
  CannotServe = -3 /* by number or name: the personal atlas or fewer than two
                      counties; by index: the country's city file is not open */
};
}

/* GetCityCount, GetCityAtIndexA/W (a dupFlag 0 to 3, or a failure) and
 * GetDataFields (0, or a failure). */
namespace CityResult {
enum Value : int {
  NoCountrySelected = -1,
  OutOfRange = -2,  /* an index outside the country's cities; GetDataFields: also null fields */
  Unreadable = -3   /* the country's city file is not open, or the record cannot be read */
};
}

/* GetIndexOfCityA/W and GetIndexOfCityInCountyA/W (an index, or a failure;
 * the county form answers NotFound when no country is selected too). */
namespace IndexOfCityResult {
enum Value : int {
  NotFound = -1,
  NoCountrySelected = -2
};
}

/* FindCityA/W (an index, or a failure). */
namespace FindCityResult {
enum Value : int {
  NoCity = -1,           /* no city of that name (in that county) */
  NoCountry = -2,        /* the country part names no catalogue entry */
  NoPersonalAtlas = -3,  /* no comma, and no personal atlas */
  NoCounty = -4,         /* the county part is no county of the country */
  NoDataSet = -5
};
}

/* SoundexFirstCityA/W (an id of 1 or more, or a failure) and
 * SoundexNextCityA/W (Found or a failure). */
namespace SoundexResult {
enum Value : int {
  Found = 1,
  NoMatch = -1,          /* no (further) place sounds alike; First: or no search is left */
  NoCountry = -2,
  NoPersonalAtlas = -3,  /* no vertical bar, and no personal atlas */
  NoDataSet = -5,
  NoSearch = -6          /* Next: no open search has that id */
};
}

/* SoundexClose. */
namespace SoundexCloseResult {
enum Value : int { Closed = 1, NoSearch = -1 };
}

/* AddToPersonalA/W (the new number of places, 1 or more),
 * DeleteFromPersonalByIndex and DeleteFromPersonalByNameA/W (the new number
 * of places, 0 or more), or a failure. */
namespace PersonalResult {
enum Value : int {
  FileNotWritten = -1,   /* changed in memory only: the file cannot be written */
  NotAdded = -2,         /* Add: memory, null fields, a full catalogue or a full atlas */
  NoPersonalAtlas = -2,  /* Delete: no personal atlas (by index: or an index out of range) */
  NoSuchName = -3        /* DeleteFromPersonalByName: no place has that name */
};
}

/* XELtimechangelookupA/W (other negative numbers: a negative time-table
 * code or table value, passed through). */
namespace TimeLookupResult {
enum Value : short {
  Answered = 0,
  NoAnswer = -1,      /* no table or no rule answers for the place */
  NoTimeTables = -5
};
}

/* MakeChangesTable (a row count, or a failure) and GetChangeAtIndex (a
 * PackedDateTime, or NoRow). */
namespace ChangesResult {
enum Value : int {
  NoCountry = -1,  /* MakeChangesTable: the country lies outside the catalogue */
  NoCity = -2,     /* MakeChangesTable: the city lies outside the country, or is unreadable */
  NoRow = -3       /* GetChangeAtIndex: the row lies outside the table */
};
}

/* The kind of a row of the changes table besides the ClockType values. */
namespace ChangeKind {
enum Value : int {
  UsDaylightRule = 10,  /* the US daylight rule holds (not expanded) */
  NoInformation = 30000 /* no table for the code, or no time tables */
};
}

}  /* namespace xelatlas */

/* ---- Set-up and settings ---------------------------------------------- */

/* Releases the loaded data set, then loads the one in dataDirectory (empty:
 * the current directory, then the installed set) with the personal atlas in
 * personalDirectory (empty: the data directory); returns the data-set format
 * (10 legacy, 20+ current) or 0 when none was found. */
XELATLAS_API int XELATLAS_CALL SetPathsA(const char* dataDirectory, const char* personalDirectory);
/* SetPathsA with both folders narrowed from UTF-16 (each cut to 255 units);
 * returns SetPathsA's result. */
XELATLAS_API int XELATLAS_CALL SetPathsW(const XelWideChar* dataDirectory, const XelWideChar* personalDirectory);
/* Copies the data set's revision text (8 digits; empty when no set was ever
 * loaded) into a 9-byte buffer, which may be null. */
XELATLAS_API void XELATLAS_CALL GetRevDateA(char* revisionDate);
/* GetRevDateA into a 9-unit UTF-16 buffer, which may be null. */
XELATLAS_API void XELATLAS_CALL GetRevDateW(XelWideChar* revisionDate);
/* Non-zero: FindCityA/W answer the country's abbreviation instead of its
 * name (0 at load, kept by SetPaths). */
XELATLAS_API void XELATLAS_CALL SetReturnAbbreviations(int value);
/* Non-zero: FindCityA/W keep 1000 x dupFlag in fields[0] when the text names
 * a county (0 at load, kept by SetPaths). */
XELATLAS_API void XELATLAS_CALL SetDupReturnFlag(int value);
/* Non-zero: the time lookup follows the Illinois history table's own entries
 * instead of the library's fixed history (0 at load, kept by SetPaths). */
XELATLAS_API void XELATLAS_CALL SetIllinoisTreatment(int value);
/* Non-zero: a clock 30 minutes ahead of its zone is answered as half-hour
 * daylight time in the place's zone, not as standard time in a zone further
 * east (0 at load, kept by SetPaths). */
XELATLAS_API void XELATLAS_CALL SetHalfHourDST(int value);

/* ---- Countries -------------------------------------------------------- */

/* Returns the number of catalogue entries (0 to 350, the personal atlas
 * last when present). */
XELATLAS_API int XELATLAS_CALL GetCountryCount();
/* Copies entry index's name (61 bytes) and abbreviation (7 bytes), either
 * may be null, and returns the name's length; an index out of range returns
 * 0 with both outputs empty. */
XELATLAS_API int XELATLAS_CALL GetCountryAtIndexA(char* name, char* abbreviation, int index);
/* GetCountryAtIndexA into UTF-16 outputs (61 and 7 units, either may be
 * null), with the same result and both outputs empty out of range. */
XELATLAS_API int XELATLAS_CALL GetCountryAtIndexW(XelWideChar* name, XelWideChar* abbreviation, int index);
/* Selects catalogue entry index and returns 1 (CountryResult::Selected), or
 * -1 (NotFound) with the selection unchanged. */
XELATLAS_API int XELATLAS_CALL SetCountryByIndex(int index);
/* Selects the entry whose name, abbreviation or alternate equals name (ASCII
 * case ignored) and returns its index, or -1 (CountryResult::NotFound) with
 * the selection unchanged. */
XELATLAS_API int XELATLAS_CALL SetCountryByNameA(const char* name);
/* SetCountryByNameA with name narrowed from UTF-16 (cut to 63 units);
 * returns its result. */
XELATLAS_API int XELATLAS_CALL SetCountryByNameW(const XelWideChar* name);
/* Returns the number of alternate names (0 to 350). */
XELATLAS_API int XELATLAS_CALL GetAlternateCount();
/* Copies alternate index's name (61 bytes) and abbreviation (7 bytes),
 * either may be null, and returns the catalogue index it stands for; an
 * index out of range returns -1 (CountryResult::NotFound) with both empty. */
XELATLAS_API int XELATLAS_CALL GetAlternateAtIndexA(char* name, char* abbreviation, int index);
/* GetAlternateAtIndexA into UTF-16 outputs (61 and 7 units, either may be
 * null), with the same result and both outputs empty after -1. */
XELATLAS_API int XELATLAS_CALL GetAlternateAtIndexW(XelWideChar* name, XelWideChar* abbreviation, int index);

/* ---- Counties of the selected country --------------------------------- */

/* Returns the number of counties of the selected country (0 for none and
 * for the personal atlas), or -1 (CountyResult::NoCountrySelected). */
XELATLAS_API short XELATLAS_CALL GetCountyCount();
/* Writes the name of the county at position index (64 bytes; name may be
 * null) and returns its number, or a CountyResult failure (-1, -2, -3)
 * with name empty. */
XELATLAS_API short XELATLAS_CALL GetCountyAtIndexA(char* name, int index);
/* GetCountyAtIndexA into a 64-unit UTF-16 name (may be null), which is
 * empty unless the result is 0 or more. */
XELATLAS_API short XELATLAS_CALL GetCountyAtIndexW(XelWideChar* name, int index);
/* Writes the name of the county numbered number (64 bytes; name may be
 * null) and returns 1 (CountyResult::Found), or a CountyResult failure
 * (-1, -2, -3) with name empty. */
XELATLAS_API int XELATLAS_CALL GetCountyNameFromNumberA(char* name, int number);
/* GetCountyNameFromNumberA into a 64-unit UTF-16 name (may be null), which
 * is empty unless the result is 1. */
XELATLAS_API int XELATLAS_CALL GetCountyNameFromNumberW(XelWideChar* name, int number);
/* Returns the number of the first county named name (ASCII case ignored),
 * or a CountyResult failure (-1, -2, -3). */
XELATLAS_API int XELATLAS_CALL GetCountyNumberFromNameA(const char* name);
/* GetCountyNumberFromNameA with name narrowed from UTF-16 (cut to 63
 * units); returns its result. */
XELATLAS_API int XELATLAS_CALL GetCountyNumberFromNameW(const XelWideChar* name);

/* ---- Cities of the selected country ----------------------------------- */

/* Returns the number of cities of the selected country, or -1
 * (CityResult::NoCountrySelected). */
XELATLAS_API int XELATLAS_CALL GetCityCount();
/* Writes city index's name (64 bytes; name may be null), with marker
 * appended when its dupFlag is 1, and returns the dupFlag (0 to 3), or a
 * CityResult failure (-1, -2, -3) with name empty. */
XELATLAS_API int XELATLAS_CALL GetCityAtIndexA(char* name, int index, const char* marker);
/* GetCityAtIndexA into a 64-unit UTF-16 name (may be null), the UTF-16
 * marker appended unchanged; name is empty unless the result is 0 or more. */
XELATLAS_API int XELATLAS_CALL GetCityAtIndexW(XelWideChar* name, int index, const XelWideChar* marker);
/* Fills fields with the six CityFields of city index and returns 0, or a
 * CityResult failure (-1, -2, -3) with fields untouched. fields: [0] county
 * + 1000 x dupFlag, [1] latitude and [2] longitude in seconds of arc, [3]
 * time-table code, [4] zone, [5] country. */
XELATLAS_API int XELATLAS_CALL GetDataFields(int index, int* fields);
/* Returns the index of a city named name (collation order, cut to 63 bytes),
 * or -1 (IndexOfCityResult::NotFound) with *insertAt the index where it would
 * go, or -2 (NoCountrySelected); *insertAt (may be null) is 0 otherwise. */
XELATLAS_API int XELATLAS_CALL GetIndexOfCityA(const char* name, int* insertAt);
/* GetIndexOfCityA with name narrowed from UTF-16 (cut to 63 units); returns
 * its result. */
XELATLAS_API int XELATLAS_CALL GetIndexOfCityW(const XelWideChar* name, int* insertAt);
/* Returns the index of the city named name in county countyNumber (0: the
 * one a search without a county takes), or -1 (IndexOfCityResult::NotFound)
 * with *insertAt (may be null) the insertion index, the name's lowest index,
 * or, with no country selected, untouched. */
XELATLAS_API int XELATLAS_CALL GetIndexOfCityInCountyA(const char* name, int countyNumber, int* insertAt);
/* GetIndexOfCityInCountyA with name narrowed from UTF-16 (cut to 63 units);
 * returns its result. */
XELATLAS_API int XELATLAS_CALL GetIndexOfCityInCountyW(const XelWideChar* name, int countyNumber, int* insertAt);
/* Finds "city, county, country" (or a bare personal place), selects its
 * country and returns the city's index with fields, city, county (64 bytes
 * each) and country (61 bytes) filled, or a FindCityResult failure (-1 to -5)
 * after which the outputs hold what docs/api.md lists for it. */
XELATLAS_API int XELATLAS_CALL FindCityA(const char* text, char* city, char* county, char* country, int* fields);
/* FindCityA with text narrowed from UTF-16 (cut to 103 units); the three
 * UTF-16 texts (may be null) are empty unless the result is 0 or more,
 * fields is written as FindCityA writes it. */
XELATLAS_API int XELATLAS_CALL FindCityW(const XelWideChar* text, XelWideChar* city, XelWideChar* county, XelWideChar* country, int* fields);
/* Opens a search for the places of "name | country" that sound like name and
 * returns its id (1 or more) with city and county (64 bytes each) the first
 * match, or a SoundexResult failure (-1, -2, -3, -5) with city the city
 * part (after -1 and -2) or empty, and county empty. */
XELATLAS_API short XELATLAS_CALL SoundexFirstCityA(const char* text, char* city, char* county);
/* SoundexFirstCityA with text narrowed from UTF-16 (cut to 255 units); both
 * UTF-16 outputs (may be null) get what the A form left in its own. */
XELATLAS_API short XELATLAS_CALL SoundexFirstCityW(const XelWideChar* text, XelWideChar* city, XelWideChar* county);
/* Returns 1 (SoundexResult::Found) with city and county (64 bytes each) the
 * search's next match, or -1 (NoMatch) or -6 (NoSearch) with both empty. */
XELATLAS_API short XELATLAS_CALL SoundexNextCityA(short id, char* city, char* county);
/* SoundexNextCityA into UTF-16 outputs (may be null), empty unless the
 * result is 1. */
XELATLAS_API short XELATLAS_CALL SoundexNextCityW(short id, XelWideChar* city, XelWideChar* county);
/* Ends search id and returns 1 (SoundexCloseResult::Closed), or -1
 * (NoSearch) when no open search has that id. */
XELATLAS_API short XELATLAS_CALL SoundexClose(short id);

/* ---- Personal atlas --------------------------------------------------- */

/* Adds a place named name (cut to 60 bytes) with the first five CityFields
 * values in fields and returns the new number of places, or -1
 * (PersonalResult::FileNotWritten: added in memory only) or -2 (NotAdded:
 * nothing changed). */
XELATLAS_API int XELATLAS_CALL AddToPersonalA(const char* name, const int* fields);
/* AddToPersonalA with name narrowed from UTF-16 (cut to 63 units); returns
 * its result. */
XELATLAS_API int XELATLAS_CALL AddToPersonalW(const XelWideChar* name, const int* fields);
/* Deletes personal place index and returns the new number of places, or -1
 * (PersonalResult::FileNotWritten: deleted in memory only) or -2
 * (NoPersonalAtlas, or an index out of range: nothing changed). */
XELATLAS_API int XELATLAS_CALL DeleteFromPersonalByIndex(int index);
/* Deletes the first personal place named name (ASCII case ignored) and
 * returns the new number of places, or -1 (PersonalResult::FileNotWritten:
 * deleted in memory only), -2 (NoPersonalAtlas) or -3 (NoSuchName). */
XELATLAS_API int XELATLAS_CALL DeleteFromPersonalByNameA(const char* name);
/* DeleteFromPersonalByNameA with name narrowed from UTF-16 (cut to 63
 * units); returns its result. */
XELATLAS_API int XELATLAS_CALL DeleteFromPersonalByNameW(const XelWideChar* name);

/* ---- Time ------------------------------------------------------------- */

/* Which clock held at a place (zone and time-table code: CityFields [4] and
 * [3]) at a local moment (hour < 0: time of day unknown, noon is used):
 * returns 0 (TimeLookupResult::Answered) with *clockTypeOut a ClockType, or
 * a negative answer with *clockTypeOut untouched; *zoneOut,
 * *illinoisMarkerOut and abbreviation (7 bytes) are written as docs/api.md
 * says, and every output may be null. */
XELATLAS_API short XELATLAS_CALL XELtimechangelookupA(short month, short day, short year, short hour, short minute,
                                                     short zone, short timeTableCode, short* zoneOut,
                                                     short* clockTypeOut, short* illinoisMarkerOut,
                                                     char* abbreviation);
/* XELtimechangelookupA with a UTF-16 abbreviation (12 units, may be null),
 * which is empty unless the result is 0. */
XELATLAS_API short XELATLAS_CALL XELtimechangelookupW(short month, short day, short year, short hour, short minute,
                                                     short zone, short timeTableCode, short* zoneOut,
                                                     short* clockTypeOut, short* illinoisMarkerOut,
                                                     XelWideChar* abbreviation);
/* Returns the number of rows of the built-in zone table (47). */
XELATLAS_API int XELATLAS_CALL GetZoneCount();
/* Writes zone-table row row's name (31 bytes; name may be null) and returns
 * its ZoneValue, or 30000 (Zone::NoZone) with name empty for a row outside
 * the table. */
XELATLAS_API int XELATLAS_CALL GetZoneNameAtIndexA(char* name, int row);
/* GetZoneNameAtIndexA into a 31-unit UTF-16 name (may be null), with the
 * same result. */
XELATLAS_API int XELATLAS_CALL GetZoneNameAtIndexW(XelWideChar* name, int row);
/* Writes zone's name (31 bytes; name may be null): the zone table's, else
 * its hours with two decimals, or empty for 30000 and above. */
XELATLAS_API void XELATLAS_CALL GetZoneNameA(char* name, int zone);
/* GetZoneNameA into a 31-unit UTF-16 name (may be null). */
XELATLAS_API void XELATLAS_CALL GetZoneNameW(XelWideChar* name, int zone);
/* Returns the ZoneValue that text names (a zone-table name, or a number of
 * hours), or 30000 (Zone::NoZone) for anything else. */
XELATLAS_API int XELATLAS_CALL GetZoneFromNameA(const char* text);
/* GetZoneFromNameA with text narrowed from UTF-16 (cut to 35 units); returns
 * its result. */
XELATLAS_API int XELATLAS_CALL GetZoneFromNameW(const XelWideChar* text);
/* Writes the abbreviation of clockType (a ClockType; others count as
 * standard) in zone into abbreviation (7 bytes; may be null): "LMT " for
 * local mean time, else the zone table's text or the zone's hours, or empty
 * for a zone of 30000 and above. */
XELATLAS_API void XELATLAS_CALL GetZoneTypeAbbreviationA(char* abbreviation, int zone, int clockType);
/* GetZoneTypeAbbreviationA into a 12-unit UTF-16 abbreviation (may be null). */
XELATLAS_API void XELATLAS_CALL GetZoneTypeAbbreviationW(XelWideChar* abbreviation, int zone, int clockType);
/* Replaces the changes table with every change of zone or clock of a place
 * with this zone and time-table code up to lastYear and returns its number
 * of rows (0 to 300); each row's kind is a ClockType or a ChangeKind. */
XELATLAS_API int XELATLAS_CALL BuildChangesTable(int zone, int timeTableCode, int lastYear, int convert, int expand);
/* BuildChangesTable with the zone and time-table code of city city of entry
 * country (which it selects): returns the number of rows, or -1
 * (ChangesResult::NoCountry) or -2 (NoCity) with the table left as it was. */
XELATLAS_API int XELATLAS_CALL MakeChangesTable(int country, int city, int lastYear, int convert, int expand);
/* Returns row index's PackedDateTime with *zone and *kind (either may be
 * null) filled, or -3 (ChangesResult::NoRow) with both untouched. */
XELATLAS_API int XELATLAS_CALL GetChangeAtIndex(int index, int* zone, int* kind);

#endif /* XELATLAS_H */
