#include "payload/com_servers.h"

bool RemoveComServersBeforeUnpack(const std::wstring&) { return true; }
bool ReregisterComServers(const std::wstring&) { return true; }
