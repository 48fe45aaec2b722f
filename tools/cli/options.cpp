#include "cli/options.h"

#include <cerrno>
#include <cstdlib>

namespace xelcli {
namespace {

const char* const kValueOptions[] = {"--data", "--personal", "--until", "--limit", "--lat", "--lon",
                                     "--zone", "--code", "--county", "--like", "--index", "--svg", "--format",
                                     "-o", "--report", "--bind", "--port", "--cors", "--threads", "--workers", "--calendar",
                                     "--country"};
const char* const kFlagOptions[] = {"--json", "--utc", "--expand", "--help", "--version", "--all", "--later", "--force",
                                    "--overwrite", "--strict", "--raw-cells"};

}  // namespace

Options ParseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool known = false;
    for (const char* name : kValueOptions) {
      if (a == name) {
        if (i + 1 >= argc) throw UsageError(a + " needs a value");
        o.values[a] = argv[++i];
        known = true;
      } else if (a.rfind(std::string(name) + "=", 0) == 0) {
        o.values[name] = a.substr(std::string(name).size() + 1);
        known = true;
      }
    }
    for (const char* name : kFlagOptions) {
      if (a == name) {
        o.flags[a] = true;
        known = true;
      }
    }
    if (!known) {
      if (a.size() > 2 && a.rfind("--", 0) == 0) throw UsageError("unknown option " + a);
      o.args.push_back(a);
    }
  }
  o.json = o.Flag("--json");
  if (o.Has("--data")) o.data = o.values["--data"];
  if (o.Has("--personal")) o.personal = o.values["--personal"];
  return o;
}

long ParseInteger(const std::string& text, const std::string& what, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) {
    throw UsageError(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ": \"" + text + "\"");
  }
  return v;
}

double ParseDecimal(const std::string& text, const std::string& what, double lo, double hi) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= lo && v <= hi)) {
    throw UsageError(what + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ": \"" +
                     text + "\"");
  }
  return v;
}

std::string EscapeControls(const std::string& message) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto u = static_cast<unsigned char>(message[i]);
    if ((u < 0x20 && u != '\n') || u == 0x7F) {
      out += "\\x";
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else if (u == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(message[i + 1]) < 0xA0) {
      const auto c1 = static_cast<unsigned char>(message[++i]);
      out += "\\u00";
      out.push_back(kHex[c1 >> 4]);
      out.push_back(kHex[c1 & 15]);
    } else {
      out.push_back(message[i]);
    }
  }
  return out;
}

}  // namespace xelcli
