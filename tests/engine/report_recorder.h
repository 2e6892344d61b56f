#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/install_request.h"

class InstallRunner;

// One report of an install as the UI thread receives it.
struct RecordedReport {
    enum class Kind { Progress, Failed, Completed };
    Kind kind;
    std::wstring text;
    int percent = 0;
};

// Runs the install sequence on `request` the way the wizard does — the install thread detached, its reports carried to
// this thread by the dispatcher window — and returns every report in the order it arrived, once
// the install has ended and nothing more is queued.
// `onProgress`, when given, sees each progress report as it arrives, with the runner running
// the install (to cancel it, as the wizard does).
std::vector<RecordedReport> RunAndRecordReports(
    const InstallRequest& request, const std::function<void(InstallRunner&, const RecordedReport&)>& onProgress = {});

// Installs into `installPath` with no shortcuts, the request a test install needs.
InstallRequest TestInstallRequest(const std::wstring& installPath);
