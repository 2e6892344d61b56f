#include "engine/install_recovery.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/steps/install_steps.h"
#include "payload/staged_install.h"

void RecoverInterruptedInstalls() {
    StagedInstall::RecoverInterruptedInstalls([](const std::wstring& folder, const std::wstring& path) {
        const std::vector<std::wstring> links = EveryProductShortcutFile(folder + L"\\");
        return std::any_of(links.begin(), links.end(), [&path](const std::wstring& link) {
            return CompareStringOrdinal(link.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
        });
    });
}
