/*
 * Runs the staged-install recovery. A journal may touch a path outside its folder only when the
 * path matches one of the product's shortcut files for that folder, compared ignoring case.
 */
#include "engine/install_recovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/path.h"
#include "engine/steps/install_steps.h"
#include "payload/staged_install.h"

void RecoverInterruptedInstalls() {
    StagedInstall::RecoverInterruptedInstalls([](const std::wstring& folder, const std::wstring& path) {
        const std::vector<std::wstring> links = EveryProductShortcutFile(Path(folder));
        return std::any_of(links.begin(), links.end(), [&path](const std::wstring& link) {
            return SameTextIgnoringCase(link, path);
        });
    });
}
