// Puts time tables straight into the library state, for tests of the
// lookup and the changes table that need no data-set files.
#pragma once

#include "writer/dataset.h"

namespace xeltest {

// Replaces the state's time tables with a copy of tables, indexed as a
// loaded set's are, and sets the data-set format number (20 and below
// switch some codes to the US rule from 1996 on).
void InstallTimeTables(const xelw::TimeTables& tables, int formatVersion = 21);

// Removes the state's time tables.
void ClearTimeTables();

}  // namespace xeltest
