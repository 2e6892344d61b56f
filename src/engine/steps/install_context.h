#pragma once

#include <optional>
#include <string>
#include <thread>

#include "engine/install_request.h"
#include "payload/staged_install.h"
#include "system/permissions.h"

class InstallRunner;

// What the steps of one install share: the request, the runner that carries reports to the UI and
// the cancel to the install, and what the steps before have set up.
struct InstallContext {
    InstallContext(const InstallRequest& request, InstallRunner& runner)
        : request(request), runner(runner), installDirectory(request.folder + L"\\") {}

    const InstallRequest& request;
    InstallRunner& runner;
    // The install folder with one backslash appended, as every step names it.
    const std::wstring installDirectory;
    // The install's transaction, from its beginning on: a failure after that is rolled back.
    std::optional<StagedInstall> staged;
    // The install folder when it was closed to other users for the install (empty otherwise),
    // and its items' owners and access lists before.
    std::wstring folderClosedToOthers;
    TreeAccessLists folderAccessBefore;
    // Loads the report's modules on the side; declared last, so it is joined first.
    std::jthread reportPreparation;
};
