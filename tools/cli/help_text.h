// The tool's help: the overview and one page per subcommand, each option
// explained with an example. The man page is generated from these texts.
#pragma once

#include <string>

namespace xelcli {

// The overview (`xelatlas --help`).
const char* OverviewHelp();

// The page of one subcommand, or nullptr for an unknown name.
const char* SubcommandHelp(const std::string& name);

// The subcommands in the order the overview lists them, nullptr-terminated.
extern const char* const kSubcommands[];

}  // namespace xelcli
