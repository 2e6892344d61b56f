#include "registration/com_servers.h"

#include <windows.h>
#include <shlwapi.h>

#include "base/path_join.h"
#include "params/product.h"
#include "payload/file_replacement.h"
#include "registration/com_registration.h"

void RemoveComServersBeforeUnpack(const std::wstring& installFolder) {
    for (const std::wstring_view module : product::kComServerModules) {
        const std::wstring path = JoinPath(installFolder, std::wstring(module));
        if (!PathFileExistsW(path.c_str())) continue;
        UnregisterComServer(path);
        // A module still loaded somewhere cannot be deleted; the fresh copy needs its name.
        DeleteOrRenameAside(path);
    }
}

void ReregisterComServers(const std::wstring& installFolder) {
    for (const std::wstring_view module : product::kComServerModules) {
        const std::wstring path = JoinPath(installFolder, std::wstring(module));
        if (!PathFileExistsW(path.c_str())) continue;
        // Both runs of regsvr32 are awaited, so the registration never overlaps the unregistration.
        UnregisterComServer(path);
        RegisterComServer(path);
    }
}
