// The subcommands, one function each; each returns the exit status.
#pragma once

#include "cli/options.h"

namespace xelcli {

int RunFind(const Options& o);       // find_commands.cpp
int RunSoundex(const Options& o);    // find_commands.cpp
int RunComplete(const Options& o);   // complete_command.cpp
int RunTime(const Options& o);       // time_commands.cpp
int RunChanges(const Options& o);    // time_commands.cpp
int RunCountries(const Options& o);  // listing_commands.cpp
int RunCounties(const Options& o);   // listing_commands.cpp
int RunZones(const Options& o);      // listing_commands.cpp
int RunCities(const Options& o);     // listing_commands.cpp
int RunInfo(const Options& o);       // listing_commands.cpp
int RunPersonal(const Options& o);   // personal_command.cpp
int RunBatch(const Options& o);      // batch_command.cpp
int RunNear(const Options& o);       // near_command.cpp
int RunGedcom(const Options& o);     // gedcom_command.cpp
int RunServe(const Options& o);      // serve_command.cpp

}  // namespace xelcli
