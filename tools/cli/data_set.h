// Where the data set and the personal atlas are, and loading them.
#pragma once

#include <string>

#include "cli/options.h"

namespace xelcli {

// The data set: --data, else $XELATLAS_DATA, else the bundled set; throws
// UsageError when none is found.
std::string DataDirectory(const Options& o);

// The personal atlas lives in --personal, else in the user's data folder
// (created when missing); empty when neither HOME nor XDG_DATA_HOME is set.
std::string PersonalDirectory(const Options& o);

// Loads the data set and the personal atlas; throws UsageError when no data
// set loads.
void Load(const Options& o);

}  // namespace xelcli
