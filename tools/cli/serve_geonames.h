// xelatlas serve: the endpoints of the GeoNames web services that clients
// written against them call, answered from the atlas with their parameter
// names, field names and JSON shapes (docs/serve.md lists what is served).
#pragma once

#include <httplib.h>

#include "cli/serve_service.h"

namespace xelcli::serve {

// /searchJSON, /findNearbyPlaceNameJSON and /timezoneJSON.
void AddGeoNamesEndpoints(httplib::Server& server, Service& service);

}  // namespace xelcli::serve
