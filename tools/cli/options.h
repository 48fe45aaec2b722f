// Command-line options and the two kinds of failure the tool reports.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace xelcli {

// A usage or input error: one line on standard error, exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The atlas has no answer: one line on standard error, exit status 1.
struct NoAnswer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string data;
  std::string personal;
  bool json = false;
  std::vector<std::string> args;              // positional
  std::map<std::string, std::string> values;  // --name value
  std::map<std::string, bool> flags;          // --name

  bool Flag(const char* name) const { return flags.count(name) > 0; }
  bool Has(const char* name) const { return values.count(name) > 0; }
};

// Splits argv into options and positional arguments; throws UsageError on an
// unknown option or an option without its value.
Options ParseArguments(int argc, char** argv);

// A whole number in [lo, hi], else UsageError naming `what`.
long ParseInteger(const std::string& text, const std::string& what, long lo, long hi);
// A decimal number in [lo, hi], else UsageError naming `what`.
double ParseDecimal(const std::string& text, const std::string& what, double lo, double hi);

// A message as a terminal may show it: a control character (C0, DEL, C1)
// that a message quotes from the input is written as \xNN (C1 as \u00NN),
// so no escape sequence reaches the terminal. The line ends that part a
// message's own lines ("did you mean: ...") and other bytes are kept. The
// tool's messages on standard error and batch's error cells go through it.
std::string EscapeControls(const std::string& message);

}  // namespace xelcli
