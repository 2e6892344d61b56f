/*
 * Takes the product's COM server modules out of service before unpacking and registers them again
 * afterwards, letting regsvr32 load a module only when the caller's refusal function raises
 * nothing against it. MayLoad asks that function and logs the reason whenever it refuses.
 * ComServerDigestRefusal is one such function: it accepts a file only when the install record
 * names it and the file's SHA-256 equals the recorded one. Before unpacking, a refused module is
 * still deleted or set aside so its name is free. When registering again, a missing or refused
 * module is skipped entirely.
 */
#include "registration/com_servers.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "base/path_join.h"
#include "base/path.h"
#include "params/product.h"
#include "payload/file_replacement.h"
#include "registration/com_registration.h"
#include "system/file_digest.h"
#include "system/install_log.h"

namespace {

// True when `refusal` lets the server at `path` be loaded; the log says why not otherwise.
bool MayLoad(const ComServerRefusal& refusal, const std::wstring& path) {
    const std::optional<std::wstring> why = refusal(path);
    if (why) InstallLog::Get().Line(L"COM server not loaded: " + path + L" (" + *why + L")");
    return !why;
}


}  // namespace

std::optional<std::wstring> ComServerDigestRefusal(const std::vector<RecordedComServer>& recorded,
                                                   const Path& installFolder, const std::wstring& path) {
    // Each recorded path is relative to the install folder, so it is joined onto it and compared
    // with SamePath rather than by exact text.
    const auto server = std::find_if(recorded.begin(), recorded.end(), [&](const RecordedComServer& server) {
        return SamePath(installFolder.Join(server.path).Text(), path);
    });
    if (server == recorded.end()) return L"the install record does not name it";
    // An empty recorded digest is refused before any comparison, so a record without a digest
    // never lets a file through.
    if (server->sha256.empty()) return L"the install record holds no SHA-256 of it";
    const std::optional<std::string> digest = Sha256OfFile(path);
    if (!digest) return L"it cannot be read";
    if (*digest != server->sha256) return L"it is not the file the install wrote: its SHA-256 differs";
    return std::nullopt;
}


void RemoveComServersBeforeUnpack(const std::wstring& installFolder, const ComServerRefusal& refusal) {
    for (const std::wstring_view module : product::kComServerModules) {
        const std::wstring path = JoinPath(installFolder, std::wstring(module));
        if (!PathFileExistsW(path.c_str())) continue;
        // Refusal only stops regsvr32 from loading the module; the delete-or-rename below runs
        // either way.
        if (MayLoad(refusal, path)) UnregisterComServer(path);
        // A module still loaded somewhere cannot be deleted; the fresh copy needs its name.
        DeleteOrRenameAside(path);
    }
}

void ReregisterComServers(const std::wstring& installFolder, const ComServerRefusal& refusal) {
    for (const std::wstring_view module : product::kComServerModules) {
        const std::wstring path = JoinPath(installFolder, std::wstring(module));
        if (!PathFileExistsW(path.c_str()) || !MayLoad(refusal, path)) continue;
        // Both runs of regsvr32 are awaited, so the registration never overlaps the unregistration.
        UnregisterComServer(path);
        RegisterComServer(path);
    }
}
