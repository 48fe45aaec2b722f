// xelatlas serve: reading request parameters and writing JSON answers, for
// the handlers of both families of endpoints.
#pragma once

#include <httplib.h>

#include <stdexcept>
#include <string>

#include "cli/serve_service.h"

namespace xelcli::serve {

// A parameter that is missing or cannot be read: `name` is the parameter.
struct ParamError : std::runtime_error {
  ParamError(std::string parameter, const std::string& message)
      : std::runtime_error(message), name(std::move(parameter)) {}
  std::string name;
};

// The parameter's value, or `fallback` when it is absent or empty.
std::string Param(const httplib::Request& req, const char* name, const std::string& fallback = "");
// A whole number in [lo, hi]; `fallback` when absent or empty.
long IntParam(const httplib::Request& req, const char* name, long fallback, long lo, long hi);
// A decimal number in [lo, hi]; required.
double DecimalParam(const httplib::Request& req, const char* name, double lo, double hi);
// A required text parameter.
std::string RequiredParam(const httplib::Request& req, const char* name);

// A local date "YYYY-MM-DD" and an optional time "HH:MM" of parameter
// `name` (the time may follow the date after a blank or a "T").
struct LocalMoment {
  int year = 0, month = 0, day = 0;
  int hour = -1, minute = 0;  // hour -1: time of day unknown
};
LocalMoment MomentParam(const std::string& text, const char* name);

// Writes `j` as the answer with `status`.
void ReplyJson(httplib::Response& res, int status, const Json& j);

}  // namespace xelcli::serve
