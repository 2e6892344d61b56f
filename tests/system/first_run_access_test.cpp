// The installer runs the product's first-run program (and registers its COM servers) elevated:
// at that moment no ordinary user may be able to change the program or its folder, on a fresh
// install as on an update over a folder an earlier install opened to everyone. Once the install
// has ended, or has been undone, the whole folder is open to everyone again, as the product
// expects.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/utf8_text.h"
#include "support/access_list.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"

namespace {

void ExpectWholeTreeOpenedToEveryone(const std::wstring& installFolder) {
    for (const std::wstring& item : TreeItems(installFolder)) {
        // Written when the run winds down, after the folder was opened: Windows gives it the
        // folder's inheritable Everyone entry, Wine gives new files its default list instead.
        if (item == installFolder + L"\\ZEVudedEdudevUserVersion.ini") continue;
        ExpectOpenedToEveryone(item);
    }
}

// The probe payload's first-run program records who could change it and its folder while it ran.
class FirstRunAccess : public testing::Test {
protected:
    FirstRunAccess() : parent_(L"first-run-access"), report_(parent_ / L"probe-report.txt") {
        SetEnvironmentVariableW(L"QUILLO_ACCESS_PROBE_REPORT", report_.c_str());
    }
    ~FirstRunAccess() override { SetEnvironmentVariableW(L"QUILLO_ACCESS_PROBE_REPORT", nullptr); }

    // What the probe reported, once it has (it may still be starting when the install ends).
    std::string TakeReport() {
        std::string found;
        for (int attempt = 0; attempt < 100 && !ReadWholeFile(report_, found); ++attempt) Sleep(100);
        DeleteFileW(report_.c_str());
        return found;
    }

    ScratchFolder parent_;
    const std::wstring installFolder_ = parent_ / L"ZEVudedEdudev";
    const std::wstring report_;
};

TEST_F(FirstRunAccess, NoOrdinaryUserCanChangeTheProgramOrItsFolderWhileItRuns) {
    for (const char* run : {"fresh install", "update over the opened folder"}) {
        SCOPED_TRACE(run);
        const ChildResult result = RunSetupVariant(L"access_probe", parent_.path());
        ASSERT_TRUE(result.started);
        ASSERT_EQ(result.exitCode, ExitValue(ExitCode::Success)) << result.output;
        const std::string report = TakeReport();
        EXPECT_TRUE(report.starts_with("program:\nfolder:\n")) << report << "groups listed may change it";
        ExpectWholeTreeOpenedToEveryone(installFolder_);
    }
}

// Nothing an ordinary user placed runs with the installer's rights. Wine gives every process the
// same token, so what shows is who started the first-run program (the desktop shell, not the
// installer), where it worked, and what lay beside it as it started; and that a program put in
// place of the install folder's uninstaller never runs when the uninstall entry is used.
TEST_F(FirstRunAccess, NothingAUserPlacedRunsWithTheInstallersRights) {
    // Where each case's program worked is its own install folder: filled in below.
    const std::string shellStart = "started by: explorer.exe\nworking in: ";
    const struct {
        const char* what;
        // Done to the folders before the install (the first install of each case is already done
        // for the cases that update).
        void (*plant)(const std::wstring& installFolder);
        bool update;
        unsigned long exitCode;
        std::string probeSaw;  // empty: the probe must not run
    } cases[] = {
        {"fresh install", [](const std::wstring&) {}, false, ExitValue(ExitCode::Success), shellStart + "beside:\n"},
        {"a folder made beforehand with a version file and a library",
         [](const std::wstring& folder) {
             CreateDirectoryW(folder.c_str(), nullptr);
             WriteWholeFile(folder + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\nver=1.0\r\n");
             WriteWholeFile(folder + L"\\version.dll", "MZ");
         },
         false, ExitValue(ExitCode::InvalidCommandLineArgument), ""},
        {"an update with a library, a .local folder and a hard link beside the program",
         [](const std::wstring& folder) {
             WriteWholeFile(folder + L"\\version.dll", "MZ");
             CreateDirectoryW((folder + L"\\DovaVeva.exe.local").c_str(), nullptr);
             CreateHardLinkW((folder + L"\\extra.bin").c_str(), (folder + L"\\readme.txt").c_str(), nullptr);
         },
         true, ExitValue(ExitCode::Success), shellStart + "beside: DovaVeva.exe.local extra.bin version.dll\n"},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A parent of its own: no install record names the folder of a case that made none.
        const ScratchFolder parent(L"first-run-case-" + std::to_wstring(++caseNumber));
        const std::wstring installFolder = parent / L"ZEVudedEdudev";
        const std::wstring report = parent / L"probe-report.txt";
        SetEnvironmentVariableW(L"QUILLO_ACCESS_PROBE_REPORT", report.c_str());
        if (c.update) ASSERT_EQ(RunSetupVariant(L"access_probe", parent.path()).exitCode, ExitValue(ExitCode::Success));
        DeleteFileW(report.c_str());
        c.plant(installFolder);
        const ChildResult result = RunSetupVariant(L"access_probe", parent.path());
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        if (c.probeSaw.empty()) {
            Sleep(2000);
            EXPECT_FALSE(PathExists(report)) << "the first-run program ran";
            continue;
        }
        std::string seen;
        for (int attempt = 0; attempt < 100 && !ReadWholeFile(report, seen); ++attempt) Sleep(100);
        const std::size_t afterAccess = seen.find("started by:");
        ASSERT_NE(afterAccess, std::string::npos) << seen;
        std::string expected = c.probeSaw;
        expected.insert(shellStart.size(), Utf8FromUtf16(installFolder) + "\n");
        EXPECT_EQ(seen.substr(afterAccess), expected);
    }
}

// A failed update is undone after the folder was closed for it: it is open again, as the earlier
// install left it.
TEST_F(FirstRunAccess, AFailedUpdateLeavesTheFolderOpenAsItWas) {
    const ChildResult installed = RunSetupVariant(L"access_probe", parent_.path());
    ASSERT_EQ(installed.exitCode, ExitValue(ExitCode::Success)) << installed.output;
    ExpectWholeTreeOpenedToEveryone(installFolder_);

    // Its payload fails its check in the unpacking, after the folder was closed.
    const ChildResult failed = RunSetupVariant(L"flipped", parent_.path());
    ASSERT_TRUE(failed.started);
    ASSERT_EQ(failed.exitCode, ExitValue(ExitCode::InstallFailed)) << failed.output;
    ExpectWholeTreeOpenedToEveryone(installFolder_);
}

}  // namespace
