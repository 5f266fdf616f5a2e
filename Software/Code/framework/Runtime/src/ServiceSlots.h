// The runtime's service slots across its three sets of interfaces: each
// set adds the names of its services that nothing is installed for.
#pragma once

#include <string>
#include <vector>

namespace vrt {

void AppendUninstalledDrawingServices(std::vector<std::string>& names);
void AppendUninstalledGameServices(std::vector<std::string>& names);

}  // namespace vrt
