// One field of a CSV file as RFC 4180 writes it: as it is, or quoted with
// its quotes doubled when it holds a comma, a quote or a line end.
#pragma once

#include <string>
#include <string_view>

namespace xelcli {

inline void AppendCsvField(std::string& out, std::string_view f) {
  if (f.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += f;
    return;
  }
  out.push_back('"');
  for (char c : f) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace xelcli
