// xelatlas: the command-line face of the library. It uses the public API
// only (it links the shared library like any host) and the UTF-16 entry
// points, so terminal text in UTF-8 reaches the atlas and comes back intact.
//
// Exit status: 0 answered, 1 the atlas has no answer (not found, no time
// information), 2 bad input or no data set.
#include <iostream>
#include <string>

#include "cli/commands.h"

namespace {

using namespace xelcli;

const char kUsage[] =
    "usage: xelatlas [--data DIR] [--personal DIR] [--json] COMMAND ...\n"
    "  find \"CITY, COUNTY, COUNTRY\"            a place and its fields\n"
    "  time PLACE YYYY-MM-DD [HH:MM]            the civil time in force\n"
    "  changes PLACE [--until YEAR] [--utc] [--expand]\n"
    "  soundex \"NAME | COUNTRY\"                places whose names sound alike\n"
    "  countries | counties COUNTRY | zones | cities COUNTRY [--limit N] | info\n"
    "  personal list | add NAME (--like PLACE | --lat DEG --lon DEG --zone Z --code N [--county N])\n"
    "  personal delete NAME | --index N\n"
    "Longitudes given with --lon are degrees east (negative west).\n";

int Dispatch(const Options& o) {
  const std::string& cmd = o.args[0];
  if (cmd == "find") return RunFind(o);
  if (cmd == "time") return RunTime(o);
  if (cmd == "changes") return RunChanges(o);
  if (cmd == "soundex") return RunSoundex(o);
  if (cmd == "countries") return RunCountries(o);
  if (cmd == "counties") return RunCounties(o);
  if (cmd == "zones") return RunZones(o);
  if (cmd == "cities") return RunCities(o);
  if (cmd == "personal") return RunPersonal(o);
  if (cmd == "info") return RunInfo(o);
  throw UsageError("unknown command \"" + cmd + "\" (try --help)");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Options o = ParseArguments(argc, argv);
    if (o.Flag("--help") || o.args.empty()) {
      std::cout << kUsage;
      return o.args.empty() && !o.Flag("--help") ? 2 : 0;
    }
    return Dispatch(o);
  } catch (const UsageError& e) {
    std::cerr << "xelatlas: " << e.what() << "\n";
    return 2;
  } catch (const NoAnswer& e) {
    std::cerr << "xelatlas: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "xelatlas: " << e.what() << "\n";
    return 2;
  }
}
