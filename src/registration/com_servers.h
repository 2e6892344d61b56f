#pragma once

#include <string>

// The product's COM servers are taken out of service before unpacking and registered again after.
// Nothing is returned: a server that will not register stays as it was, and the install goes on.
void RemoveComServersBeforeUnpack(const std::wstring& installFolder);
void ReregisterComServers(const std::wstring& installFolder);
