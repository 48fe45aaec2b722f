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

#if defined(_WIN32)
#  if defined(XELATLAS_BUILDING)
#    define XELATLAS_API __declspec(dllexport)
#  elif defined(XELATLAS_STATIC)
#    define XELATLAS_API
#  else
#    define XELATLAS_API __declspec(dllimport)
#  endif
#  define XELATLAS_CALL __cdecl
/* UTF-16 text unit of the W entry points. */
typedef wchar_t XelWideChar;
#else
#  define XELATLAS_API __attribute__((visibility("default")))
#  define XELATLAS_CALL
/* UTF-16 text unit of the W entry points. */
typedef char16_t XelWideChar;
#endif

/* ---- Set-up and settings ---------------------------------------------- */

/* Loads the data set in dataDirectory (empty: current directory, then the
 * installed set) and the personal atlas in personalDirectory (empty: the data
 * directory). Returns the data-set format (10 legacy, 20+ current) or 0. */
XELATLAS_API int XELATLAS_CALL SetPathsA(const char* dataDirectory, const char* personalDirectory);
XELATLAS_API int XELATLAS_CALL SetPathsW(const XelWideChar* dataDirectory, const XelWideChar* personalDirectory);
/* Copies the data set's revision text (8 digits) into a 9-byte buffer. */
XELATLAS_API void XELATLAS_CALL GetRevDateA(char* revisionDate);
XELATLAS_API void XELATLAS_CALL GetRevDateW(XelWideChar* revisionDate);
XELATLAS_API void XELATLAS_CALL SetReturnAbbreviations(int value);
XELATLAS_API void XELATLAS_CALL SetDupReturnFlag(int value);
XELATLAS_API void XELATLAS_CALL SetIllinoisTreatment(int value);
XELATLAS_API void XELATLAS_CALL SetHalfHourDST(int value);

/* ---- Countries -------------------------------------------------------- */

XELATLAS_API int XELATLAS_CALL GetCountryCount();
XELATLAS_API int XELATLAS_CALL GetCountryAtIndexA(char* name, char* abbreviation, int index);
XELATLAS_API int XELATLAS_CALL GetCountryAtIndexW(XelWideChar* name, XelWideChar* abbreviation, int index);
XELATLAS_API int XELATLAS_CALL SetCountryByIndex(int index);
XELATLAS_API int XELATLAS_CALL SetCountryByNameA(const char* name);
XELATLAS_API int XELATLAS_CALL SetCountryByNameW(const XelWideChar* name);
XELATLAS_API int XELATLAS_CALL GetAlternateCount();
XELATLAS_API int XELATLAS_CALL GetAlternateAtIndexA(char* name, char* abbreviation, int index);
XELATLAS_API int XELATLAS_CALL GetAlternateAtIndexW(XelWideChar* name, XelWideChar* abbreviation, int index);

/* ---- Counties of the selected country --------------------------------- */

XELATLAS_API short XELATLAS_CALL GetCountyCount();
XELATLAS_API short XELATLAS_CALL GetCountyAtIndexA(char* name, int index);
XELATLAS_API short XELATLAS_CALL GetCountyAtIndexW(XelWideChar* name, int index);
XELATLAS_API int XELATLAS_CALL GetCountyNameFromNumberA(char* name, int number);
XELATLAS_API int XELATLAS_CALL GetCountyNameFromNumberW(XelWideChar* name, int number);
XELATLAS_API int XELATLAS_CALL GetCountyNumberFromNameA(const char* name);
XELATLAS_API int XELATLAS_CALL GetCountyNumberFromNameW(const XelWideChar* name);

/* ---- Cities of the selected country ----------------------------------- */

XELATLAS_API int XELATLAS_CALL GetCityCount();
XELATLAS_API int XELATLAS_CALL GetCityAtIndexA(char* name, int index, const char* marker);
XELATLAS_API int XELATLAS_CALL GetCityAtIndexW(XelWideChar* name, int index, const XelWideChar* marker);
/* fields: six values, [0] county + 1000 x dupFlag, [1] latitude and [2]
 * longitude in seconds of arc, [3] time-table code, [4] zone, [5] country. */
XELATLAS_API int XELATLAS_CALL GetDataFields(int index, int* fields);
XELATLAS_API int XELATLAS_CALL GetIndexOfCityA(const char* name, int* insertAt);
XELATLAS_API int XELATLAS_CALL GetIndexOfCityW(const XelWideChar* name, int* insertAt);
XELATLAS_API int XELATLAS_CALL GetIndexOfCityInCountyA(const char* name, int countyNumber, int* insertAt);
XELATLAS_API int XELATLAS_CALL GetIndexOfCityInCountyW(const XelWideChar* name, int countyNumber, int* insertAt);
XELATLAS_API int XELATLAS_CALL FindCityA(const char* text, char* city, char* county, char* country, int* fields);
XELATLAS_API int XELATLAS_CALL FindCityW(const XelWideChar* text, XelWideChar* city, XelWideChar* county, XelWideChar* country, int* fields);
XELATLAS_API short XELATLAS_CALL SoundexFirstCityA(const char* text, char* city, char* county);
XELATLAS_API short XELATLAS_CALL SoundexFirstCityW(const XelWideChar* text, XelWideChar* city, XelWideChar* county);
XELATLAS_API short XELATLAS_CALL SoundexNextCityA(short id, char* city, char* county);
XELATLAS_API short XELATLAS_CALL SoundexNextCityW(short id, XelWideChar* city, XelWideChar* county);
XELATLAS_API short XELATLAS_CALL SoundexClose(short id);

/* ---- Personal atlas --------------------------------------------------- */

/* fields: the first five CityFields values (as GetDataFields returns them). */
XELATLAS_API int XELATLAS_CALL AddToPersonalA(const char* name, const int* fields);
XELATLAS_API int XELATLAS_CALL AddToPersonalW(const XelWideChar* name, const int* fields);
XELATLAS_API int XELATLAS_CALL DeleteFromPersonalByIndex(int index);
XELATLAS_API int XELATLAS_CALL DeleteFromPersonalByNameA(const char* name);
XELATLAS_API int XELATLAS_CALL DeleteFromPersonalByNameW(const XelWideChar* name);

/* ---- Time ------------------------------------------------------------- */

/* Which clock held at a place at a local moment. hour < 0: time of day
 * unknown (noon is used). abbreviation: at least 7 bytes (W: 12 units). */
XELATLAS_API short XELATLAS_CALL XELtimechangelookupA(short month, short day, short year, short hour, short minute,
                                                     short zone, short timeTableCode, short* zoneOut,
                                                     short* clockTypeOut, short* illinoisMarkerOut,
                                                     char* abbreviation);
XELATLAS_API short XELATLAS_CALL XELtimechangelookupW(short month, short day, short year, short hour, short minute,
                                                     short zone, short timeTableCode, short* zoneOut,
                                                     short* clockTypeOut, short* illinoisMarkerOut,
                                                     XelWideChar* abbreviation);
XELATLAS_API int XELATLAS_CALL GetZoneCount();
XELATLAS_API int XELATLAS_CALL GetZoneNameAtIndexA(char* name, int row);
XELATLAS_API int XELATLAS_CALL GetZoneNameAtIndexW(XelWideChar* name, int row);
XELATLAS_API void XELATLAS_CALL GetZoneNameA(char* name, int zone);
XELATLAS_API void XELATLAS_CALL GetZoneNameW(XelWideChar* name, int zone);
XELATLAS_API int XELATLAS_CALL GetZoneFromNameA(const char* text);
XELATLAS_API int XELATLAS_CALL GetZoneFromNameW(const XelWideChar* text);
XELATLAS_API void XELATLAS_CALL GetZoneTypeAbbreviationA(char* abbreviation, int zone, int clockType);
XELATLAS_API void XELATLAS_CALL GetZoneTypeAbbreviationW(XelWideChar* abbreviation, int zone, int clockType);
XELATLAS_API int XELATLAS_CALL BuildChangesTable(int zone, int timeTableCode, int lastYear, int convert, int expand);
XELATLAS_API int XELATLAS_CALL MakeChangesTable(int country, int city, int lastYear, int convert, int expand);
XELATLAS_API int XELATLAS_CALL GetChangeAtIndex(int index, int* zone, int* kind);

#endif /* XELATLAS_H */
