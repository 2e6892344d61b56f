#pragma once

#include <string>
#include <vector>

class CStepsScript;

// One report of an install as the UI thread receives it.
struct RecordedReport {
    enum class Kind { Progress, Failed, Completed };
    Kind kind;
    std::wstring text;
    int percent = 0;
};

// Runs `script` the way the wizard does — the install thread detached, its reports carried to
// this thread by the dispatcher window — and returns every report in the order it arrived, once
// the install has ended and nothing more is queued.
std::vector<RecordedReport> RunAndRecordReports(CStepsScript* script);

// Installs into `installPath` with no shortcuts, the parameters a test install needs.
void PrepareTestInstallParameters(const std::wstring& installPath);
