// records.h: the host's records in the order the commands print them.
#pragma once

#include <tessel.h>

#include <vector>

namespace paramhost {

// The main frame first, then every sub-application in host order.
std::vector<const TesselSubAppInfo *> allRecords();

} // namespace paramhost
