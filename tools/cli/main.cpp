// xelatlas: the command-line face of the library. It uses the public C
// interface only (xelatlas_c.h; it links the shared library like any host),
// whose texts are UTF-8 as the terminal's are: the library converts them.
//
// Exit status: 0 answered, 1 the atlas has no answer (not found, no time
// information), 2 bad input or no data set.
#include <iostream>
#include <string>

#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/text_forms.h"

namespace {

using namespace xelcli;

int Dispatch(const Options& o) {
  const std::string& cmd = o.args[0];
  if (cmd == "find") return RunFind(o);
  if (cmd == "time") return RunTime(o);
  if (cmd == "changes") return RunChanges(o);
  if (cmd == "soundex") return RunSoundex(o);
  if (cmd == "complete") return RunComplete(o);
  if (cmd == "countries") return RunCountries(o);
  if (cmd == "counties") return RunCounties(o);
  if (cmd == "zones") return RunZones(o);
  if (cmd == "cities") return RunCities(o);
  if (cmd == "personal") return RunPersonal(o);
  if (cmd == "batch") return RunBatch(o);
  if (cmd == "near") return RunNear(o);
  if (cmd == "gedcom") return RunGedcom(o);
  if (cmd == "info") return RunInfo(o);
  if (cmd == "serve") return RunServe(o);
  throw UsageError("unknown command \"" + cmd + "\" (try --help)");
}

// An error goes to standard error; with --json it is also a JSON object on
// standard output, so a host reading the output always gets JSON.
int Fail(bool json, const char* kind, const std::string& message, int status) {
  std::cerr << "xelatlas: " << EscapeControls(message) << "\n";
  if (json) {
    // A message may quote what was typed, bytes that are not UTF-8 included.
    std::cout << Json{{"error", message}, {"kind", kind}, {"status", status}}.dump(
                     2, ' ', false, Json::error_handler_t::replace)
              << "\n";
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  for (int i = 1; i < argc; ++i) json = json || std::string(argv[i]) == "--json";
  try {
    Options o = ParseArguments(argc, argv);
    if (o.Flag("--version")) {
      std::cout << "xelatlas " << XELATLAS_VERSION << "\n";
      return 0;
    }
    if (o.Flag("--help") && !o.args.empty()) {
      const char* page = SubcommandHelp(o.args[0]);
      if (page == nullptr) throw UsageError("unknown command \"" + o.args[0] + "\" (try --help)");
      std::cout << page;
      return 0;
    }
    if (o.Flag("--help") || o.args.empty()) {
      (o.args.empty() && !o.Flag("--help") ? std::cerr : std::cout) << OverviewHelp();
      return o.Flag("--help") ? 0 : 2;
    }
    return Dispatch(o);
  } catch (const UsageError& e) {
    return Fail(json, "usage", e.what(), 2);
  } catch (const NoAnswer& e) {
    return Fail(json, "no answer", e.what(), 1);
  } catch (const std::exception& e) {
    return Fail(json, "failure", e.what(), 2);
  }
}
