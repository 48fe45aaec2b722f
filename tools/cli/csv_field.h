// One field of a CSV file as RFC 4180 writes it: as it is, or quoted with
// its quotes doubled when it holds a comma, a quote or a line end.
#pragma once

#include <string>
#include <string_view>

namespace xelcli {

inline void AppendCsvField(std::string& out, std::string_view f) {
  bool quoted = false;
  for (const char c : f) quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
  if (!quoted) {
    out += f;
    return;
  }
  out.push_back('"');
  // The text up to each quote and the quote, which is doubled, in runs.
  std::size_t from = 0;
  for (std::size_t q; (q = f.find('"', from)) != std::string_view::npos; from = q + 1) {
    out.append(f.data() + from, q + 1 - from);
    out.push_back('"');
  }
  out.append(f.data() + from, f.size() - from);
  out.push_back('"');
}

}  // namespace xelcli
