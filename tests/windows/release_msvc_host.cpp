// A host built as Microsoft's tool chain builds one (clang for the msvc
// target, lld-link, no C runtime), linked against the release folder's
// xelatlas.lib. It runs in a folder that holds xelatlas.dll and the test
// data set in "data\", and exits with 0 when the library answers that
// Chicago was on daylight time, zone 5400, "CDT", at noon on 1 July 1918;
// 10-13 name the step that failed.
#include "xelatlas.h"

extern "C" __declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

extern "C" void xelReleaseHostStart() {
  if (SetPathsA("data\\", "") == 0) ExitProcess(10);
  char city[64], county[64], country[64];
  int fields[6];
  if (FindCityA("Chicago, Cook, IL", city, county, country, fields) < 0) ExitProcess(11);
  short zone = 0, clockType = 0, marker = 0;
  char abbreviation[7];
  if (XELtimechangelookupA(7, 1, 1918, 12, 0, static_cast<short>(fields[4]), static_cast<short>(fields[3]), &zone,
                           &clockType, &marker, abbreviation) != 0)
    ExitProcess(12);
  bool cdt = abbreviation[0] == 'C' && abbreviation[1] == 'D' && abbreviation[2] == 'T';
  ExitProcess(clockType == 1 && zone == 5400 && cdt ? 0 : 13);
}
