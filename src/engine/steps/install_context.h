#pragma once

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/install_request.h"
#include "payload/install_record.h"
#include "payload/staged_install.h"
#include "payload/unpacked_file.h"
#include "system/permissions.h"

class InstallRunner;

// What the steps of one install share: the request, the runner that carries reports to the UI and
// the cancel to the install, and what the steps before have set up.
struct InstallContext {
    InstallContext(const InstallRequest& request, InstallRunner& runner)
        : request(request), runner(runner) {}

    const InstallRequest& request;
    InstallRunner& runner;
    // The install's transaction, from its beginning on: a failure after that is rolled back.
    std::optional<StagedInstall> staged;
    // The install folder when it was closed to other users for the install (empty otherwise),
    // and its items' owners and access lists before.
    std::wstring folderClosedToOthers;
    TreeAccessLists folderAccessBefore;
    // The program the uninstall entry and the uninstaller's link start: this install's copy among
    // the installer's records, which only administrators can change (the install folder's own
    // copy is open to every user at the end, so it is never what an administrator is sent to).
    // The install folder's copy only for an installer that carries no uninstaller.
    std::wstring uninstallerPath;
    // The files the unpacking wrote, with the sizes and CRCs the archive gives for them.
    std::vector<UnpackedFile> unpackedFiles;
    // What the install made, gathered by the steps that make it, written just before the commit.
    InstallRecord record;
    // Loads the report's modules on the side; declared last, so it is joined first.
    std::jthread reportPreparation;
};
