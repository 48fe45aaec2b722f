#include "cli/serve_http.h"

#include "cli/civil_time.h"

namespace xelcli::serve {

std::string Param(const httplib::Request& req, const char* name, const std::string& fallback) {
  if (!req.has_param(name)) return fallback;
  std::string v = req.get_param_value(name);
  return v.empty() ? fallback : v;
}

std::string RequiredParam(const httplib::Request& req, const char* name) {
  std::string v = Param(req, name);
  if (v.empty()) throw ParamError(name, std::string("the parameter ") + name + " is required");
  return v;
}

long IntParam(const httplib::Request& req, const char* name, long fallback, long lo, long hi) {
  std::string v = Param(req, name);
  if (v.empty()) return fallback;
  try {
    return ParseInteger(v, name, lo, hi);
  } catch (const UsageError& e) {
    throw ParamError(name, e.what());
  }
}

double DecimalParam(const httplib::Request& req, const char* name, double lo, double hi) {
  std::string v = RequiredParam(req, name);
  try {
    return ParseDecimal(v, name, lo, hi);
  } catch (const UsageError& e) {
    throw ParamError(name, e.what());
  }
}

LocalMoment MomentParam(const std::string& text, const char* name) {
  try {
    // The tool's own reading of dates and times, years XEL_FIRST_YEAR..XEL_LAST_YEAR.
    const LocalDateTime t = ParseLocalDateTime(text);
    LocalMoment m;
    m.year = static_cast<int>(t.date.year());
    m.month = static_cast<int>(static_cast<unsigned>(t.date.month()));
    m.day = static_cast<int>(static_cast<unsigned>(t.date.day()));
    m.hour = t.hour;
    m.minute = t.minute;
    return m;
  } catch (const BadDateTime& e) {
    throw ParamError(name, std::string(name) + ": " + e.what());
  }
}

void ReplyJson(httplib::Response& res, int status, const Json& j) {
  res.status = status;
  res.set_content(Dump(j) + "\n", "application/json; charset=utf-8");
}

}  // namespace xelcli::serve
