#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/path.h"
#include "payload/install_record.h"

// regsvr32 runs a COM server's own code with the installer's rights, so a server is loaded only
// when the caller can vouch for its file: why a server's file at `path` may not be loaded, or
// nothing when it may.
using ComServerRefusal = std::function<std::optional<std::wstring>(const std::wstring& path)>;

// The product's COM servers are taken out of service before unpacking and registered again after;
// a server `refusal` speaks against is not loaded, and the log says why. Nothing is returned: a
// server that will not register stays as it was, and the install goes on.
void RemoveComServersBeforeUnpack(const std::wstring& installFolder, const ComServerRefusal& refusal);
void ReregisterComServers(const std::wstring& installFolder, const ComServerRefusal& refusal);

// Why the server at `path` may not be loaded for a removal or to unregister an earlier version:
// the file in the install folder must be the one the install wrote, by the SHA-256 that install's
// administrators-only record (`recorded`, of `installFolder`) holds.
std::optional<std::wstring> ComServerDigestRefusal(const std::vector<RecordedComServer>& recorded,
                                                   const Path& installFolder, const std::wstring& path);
