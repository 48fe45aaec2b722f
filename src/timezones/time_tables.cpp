// PLACEHOLDER: replaced by the time-table readers.
#include "timezones/time_tables.h"
bool xel::LoadTimeTables(const char*, char*) { return false; }
bool xel::TimeTablesPresent() { return false; }
std::uint32_t xel::TableStart(std::int32_t) { return 0; }
