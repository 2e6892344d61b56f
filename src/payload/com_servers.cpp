#include "payload/com_servers.h"

#include <windows.h>
#include <shlwapi.h>

#include "params/product.h"
#include "payload/file_replacement.h"
#include "registration/com_registration.h"
#include "system/path_join.h"

bool RemoveComServersBeforeUnpack(const std::wstring& installFolder) {
    for (const std::wstring_view module : product::kComServerModules) {
        const std::wstring path = JoinPath(installFolder, std::wstring(module));
        if (!PathFileExistsW(path.c_str())) continue;
        UnregisterComServer(path);
        // A module still loaded somewhere cannot be deleted; the fresh copy needs its name.
        DeleteOrRenameAside(path);
    }
    return true;
}

bool ReregisterComServers(const std::wstring& installFolder) {
    for (const std::wstring_view module : product::kComServerModules) {
        const std::wstring path = JoinPath(installFolder, std::wstring(module));
        if (!PathFileExistsW(path.c_str())) continue;
        UnregisterComServer(path);
        // regsvr32 is not awaited; the pause keeps the two runs from overlapping in the usual case.
        Sleep(50);
        RegisterComServer(path);
    }
    return true;
}
