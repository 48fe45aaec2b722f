#include "cli/help_text.h"

#include <cstring>

namespace xelcli {

const char* const kSubcommands[] = {"find",      "complete", "time",   "changes", "batch", "gedcom",   "near",
                                    "soundex",   "countries", "counties", "cities", "zones", "personal", "info",
                                    "serve",     nullptr};

const char* OverviewHelp() {
  return "Usage: xelatlas [OPTION]... SUBCOMMAND [ARGUMENT]...\n"
         "Places by name or position, and the civil time in force at them at any moment of\n"
         "the past: clock type, abbreviation, offset from UTC and the UTC instant.\n"
         "\n"
         "Subcommands:\n"
         "  find PLACE               a place and its fields; suggestions on a miss\n"
         "  complete TEXT            the places whose names begin with TEXT\n"
         "  time PLACE DATE [TIME]   the clock in force at a local moment\n"
         "  changes PLACE            every clock change, with the offset from UTC\n"
         "  batch [FILE]             a CSV, TSV or JSON Lines file of places and local\n"
         "                           date-times converted to UTC\n"
         "  gedcom FILE              a GEDCOM file's places given coordinates (MAP)\n"
         "  near LAT LON             the nearest places to a position\n"
         "  soundex \"NAME | COUNTRY\" places whose names sound alike\n"
         "  countries, counties COUNTRY, cities COUNTRY, zones, info\n"
         "                           what the data set holds\n"
         "  personal list|add|delete the user's own places\n"
         "  serve                    the atlas as a local HTTP service with a page\n"
         "\n"
         "Options for every subcommand:\n"
         "  --data DIR        the data set (default: $XELATLAS_DATA, else the bundled set)\n"
         "                    e.g. xelatlas --data /usr/share/xelatlas info\n"
         "  --personal DIR    the personal atlas (default: $XDG_DATA_HOME/xelatlas or\n"
         "                    ~/.local/share/xelatlas)\n"
         "                    e.g. xelatlas --personal /tmp/mine personal list\n"
         "  --json            answer in JSON instead of text\n"
         "                    e.g. xelatlas --json find \"Paris, FRA\"\n"
         "  --help            this text; after a subcommand, that subcommand's page\n"
         "                    e.g. xelatlas changes --help\n"
         "  --version         the tool's version\n"
         "\n"
         "Places are written \"CITY, COUNTY, COUNTRY\" or \"CITY, COUNTRY\"; COUNTRY is a\n"
         "country or US state by name or abbreviation (\"Springfield, Sangamon, IL\").\n"
         "Offsets are shown as UTC+HH:MM (UTC+00:09:21 where a clock kept seconds).\n"
         "Longitudes are degrees east (negative west).\n"
         "\n"
         "Texts are UTF-8; one that is not, or that is too long for the atlas, is bad input.\n"
         "Exit status: 0 answered, 1 the atlas has no answer (not found, nothing to list,\n"
         "no time information), 2 bad input or no data set.\n"
         "\n"
         "Examples:\n"
         "  xelatlas changes \"Paris, FRA\" --until 1950\n"
         "  xelatlas time \"Chicago, IL\" 1944-07-01 12:00\n"
         "  xelatlas batch examples/births.csv > births-utc.csv\n";
}

namespace {

struct Page {
  const char* name;
  const char* text;
};

const Page kPages[] = {
    {"find",
     "Usage: xelatlas find \"CITY, COUNTY, COUNTRY\"\n"
     "The place a text names: main name, county, country, position, zone and time\n"
     "table. A text without a comma, or whose last part names no country, state or\n"
     "province, names a place of the personal atlas first, then of every country:\n"
     "the most populous place of that name (a place known by it only as another name\n"
     "counts a tenth of its people), the others listed after \"also\". When the city\n"
     "is not found, up to five places of names a few letters away are suggested,\n"
     "closest first, then most populous (exit status 1; with --json also as\n"
     "\"suggestions\"). A place found by one of its other\n"
     "names (former, foreign or differently spelled) answers with its main name.\n"
     "When the country text names several\n"
     "catalogue entries (the US state and the country Georgia), each is tried in\n"
     "catalogue order; the one that answered is named on standard error when an\n"
     "earlier one had no such place or a later one has one too.\n"
     "Texts of real records are read too: empty parts and postal codes left out,\n"
     "counties as filters (a county that does not hold the place is overruled),\n"
     "a county named without a place, divisions and former countries naming their\n"
     "country. \"read as\" says how each part was read, \"reading guess\" that\n"
     "another reading is close (JSON: \"reading\" \"sure\" or \"guess\", \"readAs\").\n"
     "  e.g. xelatlas find \"Springfield, Sangamon, IL\"\n"
     "       xelatlas find \"Tbilisi, Georgia\"\n"
     "       xelatlas find Breslau\n"
     "       xelatlas find \"Boston, Middlesex, MA\"\n"
     "       xelatlas find \"Breslau, Silesia, Germany\"\n"},
    {"complete",
     "Usage: xelatlas complete TEXT [--country C] [--limit N]\n"
     "The places whose name, or one of whose names, begins with TEXT, as a place\n"
     "picker offers them while the user types: a name equal to TEXT first, then the\n"
     "most populous; each place once. Case, accents, blanks and punctuation do not\n"
     "matter. --country keeps one country, state or province; --limit N (1-1000,\n"
     "default 10) the most shown.\n"
     "  e.g. xelatlas complete Spring --country IL --limit 5\n"},
    {"time",
     "Usage: xelatlas time PLACE YYYY-MM-DD|\"GEDCOM DATE\" [HH:MM[:SS]] [--later]\n"
     "                    [--calendar auto|julian|gregorian]\n"
     "The clock in force at PLACE at a local date and time: clock type, the\n"
     "library's zone name, the IANA abbreviation and zone name, the offset from UTC\n"
     "(east positive, UTC-05:00) and the UTC moment. Without HH:MM the time of day\n"
     "is unknown and noon is used. A local time that occurred twice (clocks set\n"
     "back) or never (clocks set forward) is said so, with both readings. Seconds\n"
     "(12:00:30) are kept to the UTC moment. The date may be a GEDCOM date (\"12 MAR\n"
     "1890\", \"11 FEB 1731/32\", \"@#DJULIAN@ 2 SEP 1752\", \"@#DFRENCH R@ 1 VEND 2\");\n"
     "one that names no single day (\"MAR 1890\", \"ABT 1890\", \"BET 1890 AND 1891\")\n"
     "is refused with the reason. A day the place wrote otherwise then (Julian\n"
     "before its reform) is shown beside the date, with a warning line. Where local\n"
     "clocks are known to have differed from the zone's history (US daylight saving\n"
     "by local option before 1967, Indiana before 1970, a zone boundary nearby\n"
     "before 1970), a line \"certainty: uncertain\" gives the reason.\n"
     "  --later     take the later reading of such a time (the offset after the\n"
     "              change)\n"
     "              e.g. xelatlas time \"Chicago, IL\" 2023-11-05 01:30 --later\n"
     "  --calendar  how a date without a calendar of its own is read: auto (the\n"
     "              calendar the place used that day; the default for GEDCOM\n"
     "              dates; a day it never had is refused), julian or gregorian\n"
     "              (the default for YYYY-MM-DD)\n"
     "              e.g. xelatlas time \"London, England\" 1752-09-05 12:00 --calendar auto\n"
     "  e.g. xelatlas time \"Mount Vernon, VA\" \"11 FEB 1731/32\" 10:00\n"
     "  e.g. xelatlas time \"Chicago, IL\" 1944-07-01 12:00\n"},
    {"changes",
     "Usage: xelatlas changes PLACE [--until YEAR] [--utc] [--svg FILE]\n"
     "Every clock change of PLACE: the local date-time, the clock type, the\n"
     "abbreviation and the offset from UTC in force from then on; the first row is\n"
     "local mean time (LMT) when the history starts at a moment. The atlas holds at\n"
     "most 300 changes per answer; a longer history says so.\n"
     "  --until YEAR  the last year shown (default: this year)\n"
     "                e.g. xelatlas changes \"Paris, FRA\" --until 1950\n"
     "  --utc         show the UTC instant of each change, read on the clock in force\n"
     "                just before it (local mean time included)\n"
     "                e.g. xelatlas changes \"Chicago, IL\" --until 1920 --utc\n"
     "  --svg FILE    also draw the offset through time as an SVG step chart\n"
     "                e.g. xelatlas changes \"Chicago, IL\" --until 1950 --svg chicago.svg\n"
     "  --expand      accepted for older scripts: the daylight rule is always expanded\n"},
    {"batch",
     "Usage: xelatlas batch [FILE|-] [--format csv|tsv|jsonl] [--later] [--raw-cells]\n"
     "                     [--calendar auto|julian|gregorian]\n"
     "Converts a file of places and local date-times to UTC, one output row per input\n"
     "row, in the input's format, on standard output. Reads FILE, or standard input\n"
     "when FILE is - or missing.\n"
     "Input columns (a header row for CSV and TSV; keys for JSON Lines):\n"
     "  place                       a place text, \"CITY, COUNTY, COUNTRY\"\n"
     "  latitude, longitude         instead of place: the nearest place decides\n"
     "  datetime                    YYYY-MM-DD HH:MM (or YYYY-MM-DDTHH:MM, :SS allowed),\n"
     "                              or a GEDCOM date (\"12 MAR 1890 10:30\")\n"
     "  date, time                  instead of datetime\n"
     "A date without a time of day is read at noon and gets no UTC instant.\n"
     "Other columns pass through. Added columns: found_city, found_county,\n"
     "found_country, found_latitude, found_longitude, clock, abbreviation, utc_offset,\n"
     "utc, occurred, reading, earlier_utc_offset, earlier_utc, later_utc_offset,\n"
     "later_utc, error, written_then, date_warning, certainty, certainty_reason,\n"
     "place_reading (guess when another reading of the place text is close, county\n"
     "when the text named a county, else empty).\n"
     "written_then is the day as the place wrote it then when that differs from the\n"
     "date given (\"1700-05-21 (Julian)\"), date_warning the date reader's warning.\n"
     "occurred is once, twice (clocks set back: the local time happened twice) or\n"
     "never (clocks set forward: it did not happen); certainty is recorded, or\n"
     "uncertain where local clocks are known to have differed from the zone's history\n"
     "(the reason beside it); for twice and\n"
     "never, earlier_* and later_* give both readings (the offset before the change\n"
     "and the one after, each with its UTC instant), reading says which of them\n"
     "clock, abbreviation, utc_offset and utc show (the library's own rule: the\n"
     "earlier of a repeated time, the later of a skipped one). A row that cannot be\n"
     "answered gets its reason in error and the run goes on; a summary goes to\n"
     "standard error, with a progress bar when that is a terminal and the input is a\n"
     "file. Exit status 1 when some row was not answered.\n"
     "  --format F    csv (RFC 4180 quoting), tsv or jsonl; default: the file's\n"
     "                extension, else the first line\n"
     "                e.g. xelatlas batch --format tsv - < births.txt\n"
     "  --later       take the later reading of a repeated or skipped local time\n"
     "                e.g. xelatlas batch --later examples/births.csv\n"
     "  --calendar C  auto, julian or gregorian, as in time: how a date without a\n"
     "                calendar of its own is read (default: auto for GEDCOM dates,\n"
     "                gregorian for YYYY-MM-DD); a GEDCOM date naming no single day\n"
     "                (\"ABT 1890\") gets its reason in error\n"
     "                e.g. xelatlas batch --calendar auto parish-register.csv\n"
     "  --raw-cells   write CSV and TSV cells as they are; by default, written to a\n"
     "                file or a terminal, a text cell of the input or a found name\n"
     "                that begins with =, +, - or @ gets a leading ' so that a\n"
     "                spreadsheet shows it as text, not as a formula (numbers such\n"
     "                as -87.65 stay as they are; a pipe gets the cells as they are)\n"
     "                e.g. xelatlas batch --raw-cells examples/births.csv > out.csv\n"
     "  e.g. xelatlas batch examples/births.csv > births-utc.csv\n"},
    {"gedcom",
     "Usage: xelatlas gedcom FILE [-o OUT] [--report CSV] [--overwrite] [--strict]\n"
     "Reads the places (PLAC) of a GEDCOM 5.5, 5.5.1 or 7.0 file (UTF-8, UTF-16 with\n"
     "its byte-order mark, or ASCII, as the header's CHAR says; ANSEL is refused:\n"
     "save such a file as UTF-8 first) with the reader of find, each distinct text\n"
     "once, CONC and CONT lines joined. The header's PLAC.FORM (or a PLAC's own FORM)\n"
     "is the hint of what each part is: parts it names street, address, house,\n"
     "building, farm, cemetery, church, hospital or township are left out.\n"
     "Writes the file again with a MAP (LATI N41.8500, LONG W87.6500) as the last\n"
     "substructure of every PLAC found that has none, in the file's own encoding and\n"
     "line ends, every other line kept byte for byte. A PLAC that has a MAP is\n"
     "checked, not changed: the report flags one more than 30 km from the atlas's\n"
     "place. The report (CSV, or JSON with --json) has one row per place text: form,\n"
     "the text read, the reading, the place taken, its position and zone, the other\n"
     "places it may mean, why it was not found, and the check; a summary goes to\n"
     "standard error. Exit status 1 when some place was not found.\n"
     "  -o OUT        write the file to OUT (- for standard output); an OUT that\n"
     "                exists is replaced only with --overwrite\n"
     "                e.g. xelatlas gedcom family.ged -o family-map.ged\n"
     "  --overwrite   change FILE itself (written to a temporary file, then renamed)\n"
     "                e.g. xelatlas gedcom family.ged --overwrite --report places.csv\n"
     "  --report CSV  the report to CSV instead of standard output\n"
     "                e.g. xelatlas gedcom family.ged --report places.csv\n"
     "  --strict      keep to the file's version: no MAP in a GEDCOM 5.5 file (5.5 has\n"
     "                none; without --strict it is written, as most programs read it)\n"
     "                e.g. xelatlas gedcom old.ged -o old-map.ged --strict\n"
     "Without -o or --overwrite no file is written: the report alone.\n"},
    {"near",
     "Usage: xelatlas near LATITUDE LONGITUDE [--limit N]\n"
     "The places nearest to a position (degrees; longitude east, negative west), with\n"
     "their great-circle distance. Cut by the default limit, the listing says so on\n"
     "standard error (JSON: \"truncated\").\n"
     "  --limit N     how many places (default 5, at most 1000)\n"
     "                e.g. xelatlas near 41.88 -87.63 --limit 3\n"},
    {"soundex",
     "Usage: xelatlas soundex \"NAME | COUNTRY\"\n"
     "Places of COUNTRY whose names sound like NAME.\n"
     "  e.g. xelatlas soundex \"Springfeld | IL\"\n"},
    {"countries",
     "Usage: xelatlas countries\n"
     "The catalogue: countries, US states and other entries with their abbreviations.\n"
     "  e.g. xelatlas countries\n"},
    {"counties",
     "Usage: xelatlas counties COUNTRY\n"
     "The counties of a country or US state (exit status 1 when it has none listed).\n"
     "  e.g. xelatlas counties IL\n"},
    {"cities",
     "Usage: xelatlas cities COUNTRY [--limit N] [--all]\n"
     "The places of a country or US state, in the atlas's order, by their main names.\n"
     "  --limit N     how many to show (default 50)\n"
     "                e.g. xelatlas cities FRA --limit 5\n"
     "  --all         list the other names (former, foreign or differently spelled\n"
     "                names) too, each marked\n"
     "                e.g. xelatlas cities DEU --all --limit 20\n"},
    {"zones",
     "Usage: xelatlas zones\n"
     "The zone table built into the library, with each zone's offset from UTC and\n"
     "abbreviation; needs no data set.\n"
     "  e.g. xelatlas zones\n"},
    {"personal",
     "Usage: xelatlas personal list\n"
     "       xelatlas personal add NAME (--like PLACE | --lat DEG --lon DEG --zone ZONE\n"
     "                                   [--code N] [--county N] [--force])\n"
     "       xelatlas personal delete NAME | --index N\n"
     "The personal atlas: places of the user's own, found by name without a country.\n"
     "  --like PLACE  copy position, zone and time table of a place of the atlas\n"
     "                e.g. xelatlas personal add \"Grandma's farm\" --like \"Urbana, IL\"\n"
     "  --lat DEG     latitude, degrees north        --lon DEG  longitude, degrees east\n"
     "  --zone ZONE   the standard zone: an offset east of UTC as the zones listing\n"
     "                prints it (\"UTC-05:00\" or \"-05:00\" is five hours behind UTC),\n"
     "                an IANA name (\"America/Detroit\": its time table too), or a zone\n"
     "                name or abbreviation (\"US Eastern\", \"EST\"). A zone more\n"
     "                than 4 hours from the sun's time at --lon is refused unless --force.\n"
     "  --code N      the time-table code: 0 no answer; 1 to 49 one clock all year\n"
     "                (1 daylight time, 2 war time, 3 double daylight time, 4 local mean\n"
     "                time, 5 half-hour daylight time, 6 to 49 standard time); 50 and\n"
     "                above a time table of the data set\n"
     "                (copy one with --like, or give an IANA --zone to take its table)\n"
     "  --county N    the county number\n"
     "  --force       add even when the zone does not fit the longitude\n"
     "                e.g. xelatlas personal add Cabin --lat 45.5 --lon -84.25 --zone -05:00 --code 50\n"
     "  --index N     delete by position in the list\n"
     "                e.g. xelatlas personal delete --index 0\n"},
    {"info",
     "Usage: xelatlas info\n"
     "The data set in use: its folder, revision and number of catalogue entries.\n"
     "  e.g. xelatlas info\n"},
    {"serve",
     "Usage: xelatlas serve [--bind ADDR] [--port N] [--cors ORIGIN] [--threads N] [--workers N]\n"
     "The atlas as a local HTTP service: a page at / to find a place and the clock\n"
     "in force there at a local date and time; GeoNames-compatible /searchJSON,\n"
     "/findNearbyPlaceNameJSON and /timezoneJSON; the atlas's own /v1/find, /v1/time,\n"
     "/v1/changes, /v1/near and /v1/batch (POST CSV, TSV or JSON Lines), described at\n"
     "/openapi.json; /healthz. SIGTERM ends it once the requests under way are\n"
     "answered; SIGHUP loads the data set again. It never writes the personal atlas.\n"
     "  --bind ADDR     the address to listen on (default 127.0.0.1: this machine only)\n"
     "                  e.g. xelatlas serve --bind 0.0.0.0\n"
     "  --port N        the port (default 8765; 0: any free port, printed at start)\n"
     "                  e.g. xelatlas serve --port 8080\n"
     "  --cors ORIGIN   let pages of ORIGIN call the service (default: no CORS header)\n"
     "                  e.g. xelatlas serve --cors https://charts.example.org\n"
     "  --threads N     connections answered at once by a process (default 64); the\n"
     "                  library is called by one of them at a time\n"
     "                  e.g. xelatlas serve --threads 16\n"
     "  --workers N     processes answering on the one port, each with its own copy of\n"
     "                  the library's state, so that N requests reach the library at\n"
     "                  once (default 1)\n"
     "                  e.g. xelatlas serve --workers 4\n"},
};

}  // namespace

const char* SubcommandHelp(const std::string& name) {
  for (const Page& p : kPages) {
    if (name == p.name) return p.text;
  }
  return nullptr;
}

}  // namespace xelcli
