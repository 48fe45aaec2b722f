// PLACEHOLDER: replaced by the legacy-format loader.
#include "loaders/loaders.h"
#include "timezones/time_tables.h"
void xel::LoadLegacyZezuv(const char*) {}
void xel::LoadLegacyTimeTables(const char*) {}
