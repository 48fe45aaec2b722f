// xelatlas serve: the files of the page, embedded into the tool when it is
// built (tools/cli/serve_assets/, and the map's outlines and reader from the
// npm packages of its package.json), so that the service reads no file to
// serve them and serves no other file.
#pragma once

#include <cstddef>
#include <string>

namespace xelcli::serve {

struct Asset {
  const char* name;  // "index.html", "app.js", "countries-110m.json"
  const char* type;  // its Content-Type
  const unsigned char* data;
  std::size_t size;
};

// The asset of that name, or nullptr.
const Asset* FindAsset(const std::string& name);

}  // namespace xelcli::serve
