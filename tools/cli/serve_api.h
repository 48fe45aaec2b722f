// xelatlas serve: the atlas's own endpoints, versioned under /v1/ and
// described by the OpenAPI document at /openapi.json.
#pragma once

#include <httplib.h>

#include "cli/serve_service.h"

namespace xelcli::serve {

// /v1/find, /v1/time, /v1/changes, /v1/near, /v1/batch, /healthz.
void AddAtlasEndpoints(httplib::Server& server, Service& service);

}  // namespace xelcli::serve
