#pragma once

#include <string>

// The product's COM servers are taken out of service before unpacking and registered again after.
bool RemoveComServersBeforeUnpack(const std::wstring& installFolder);
bool ReregisterComServers(const std::wstring& installFolder);
