// The reports one install sends to the UI thread, in the order the UI thread receives them.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "engine/install_runner.h"
#include "frame/ui_dispatcher.h"
#include "report_recorder.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

using Kind = RecordedReport::Kind;

// The stage texts are compared by exact equality, so each must match the reported text character
// for character.
const std::wstring kChecking = L"正在检查安装环境...";
const std::wstring kCreating = L"正在创建解压文件...";
const std::wstring kStarting = L"开始解压文件...";
const std::wstring kUnpacking = L"正在解压文件...";
const std::wstring kUnpacked = L"解压文件完成,正在写入安装环境,请稍后...";

// The three reports before unpacking, then only unpacking percentages, never going back.
// Returns the index of the first report after the unpacking ones.
std::size_t ExpectReportsThroughUnpacking(const std::vector<RecordedReport>& reports) {
    // With fewer than three reports the check fails and returns the size, so no report past the
    // end is read here.
    EXPECT_GE(reports.size(), 3u);
    if (reports.size() < 3) return reports.size();
    const std::wstring leading[] = {kChecking, kCreating, kStarting};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[i].kind, Kind::Progress);
        EXPECT_EQ(reports[i].text, leading[i]);
        EXPECT_EQ(reports[i].percent, 0);
    }
    std::size_t at = 3;
    int last = 0;
    // The run of unpacking reports ends at the first report that is not an unpacking progress.
    // Within it, percentages may repeat but never fall: 0, 40, 40, 100 passes, while 40 then 30
    // fails.
    for (; at < reports.size() && reports[at].kind == Kind::Progress && reports[at].text == kUnpacking; ++at) {
        EXPECT_GE(reports[at].percent, last);
        EXPECT_LE(reports[at].percent, 100);
        last = reports[at].percent;
    }
    return at;
}

TEST(InstallReports, ACompletedInstallReportsEachStageThenCompletionOnce) {
    const ScratchFolder folder(L"quillo-reports-complete");
    const InstallRequest request = TestInstallRequest(folder.path());
    const std::vector<RecordedReport> reports = RunAndRecordReports(request);

    std::size_t at = ExpectReportsThroughUnpacking(reports);
    // A returned index above 3 means at least one unpacking report came.
    EXPECT_GT(at, 3u) << "no unpacking percentage was reported";
    EXPECT_EQ(reports[at - 1].percent, 100);
    // After unpacking, exactly two reports follow: the finishing stage at 100 and a single
    // completion.
    ASSERT_EQ(reports.size(), at + 2);
    EXPECT_EQ(reports[at].kind, Kind::Progress);
    EXPECT_EQ(reports[at].text, kUnpacked);
    EXPECT_EQ(reports[at].percent, 100);
    EXPECT_EQ(reports[at + 1].kind, Kind::Completed);
    // A file two folders deep shows that the unpacking wrote nested folders into the install
    // folder.
    EXPECT_TRUE(IsFilePath(folder / L"data\\nested\\deep.txt"));
}

TEST(InstallReports, AnUnpackingFailureReportsFailureOnceAndNoCompletion) {
    const ScratchFolder folder(L"quillo-reports-failed");
    ASSERT_TRUE(WriteWholeFile(folder / L"readme.txt", "held"));
    // Opened with no sharing, so while held lives no other open of readme.txt can succeed and the
    // install cannot replace it; this is what makes the unpacking fail.
    const UniqueFileHandle held(
        CreateFileW((folder / L"readme.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    const InstallRequest request = TestInstallRequest(folder.path());
    const std::vector<RecordedReport> reports = RunAndRecordReports(request);

    const std::size_t at = ExpectReportsThroughUnpacking(reports);
    ASSERT_EQ(reports.size(), at + 1);
    EXPECT_EQ(reports[at].kind, Kind::Failed);
    // The recorder stores the end state in the percent field, so this compares it with
    // InstallFailed.
    EXPECT_EQ(reports[at].percent, static_cast<int>(InstallFailed));
}

// The wizard's cancel, asked for at the first unpacking report: the unpacking stops, the page
// says the install is being undone, and nothing of it is left — not even the folder it made.
TEST(InstallReports, ACancelDuringUnpackingUndoesTheInstallAndReportsTheCancel) {
    const ScratchFolder parent(L"quillo-reports-cancelled");
    // The install folder lies inside the scratch folder, so its removal can be checked while the
    // parent remains.
    const std::wstring installFolder = parent / L"ZEVudedEdudev";
    const InstallRequest request = TestInstallRequest(installFolder);
    const std::vector<RecordedReport> reports =
        RunAndRecordReports(request, [](InstallRunner& runner, const RecordedReport& report) {
            // The callback runs on this thread for every unpacking report, so RequestCancel may be
            // asked more than once before the cancel takes hold.
            if (report.text == kUnpacking) runner.RequestCancel();
        });

    const std::size_t at = ExpectReportsThroughUnpacking(reports);
    EXPECT_GT(at, 3u) << "no unpacking percentage was reported";
    ASSERT_EQ(reports.size(), at + 2);
    EXPECT_EQ(reports[at].text, L"正在撤销安装...");
    EXPECT_EQ(reports[at + 1].kind, Kind::Failed);
    EXPECT_EQ(reports[at + 1].percent, static_cast<int>(InstallCancelled));
    EXPECT_FALSE(IsDirectoryPath(installFolder));
    WIN32_FIND_DATAW leftover{};
    // Searches the parent for any name beginning with ".ZEVudedEdudev.~"; a match is a staging or
    // backup folder the undo left behind.
    const UniqueFindHandle staging(FindFirstFileW((parent / L".ZEVudedEdudev.~*").c_str(), &leftover));
    EXPECT_FALSE(staging.valid()) << "no staging or backup folder is left";
}

TEST(InstallReports, StartWithoutAnInstallRefusesAndStartsNothing) {
    InstallRunner runner(&PostToUiThread);
    bool called = false;
    // An empty job makes Start return a failure before any thread begins, so none of the three
    // callbacks runs and the outcome stays NotRun.
    EXPECT_FALSE(runner
                     .Start({}, InstallThreadMode::Detach, [&](const std::wstring&, int) { called = true; },
                            [&](const InstallEndState&, const InstallFailure&) { called = true; }, [&] { called = true; })
                     .ok());
    EXPECT_EQ(runner.LastOutcome(), InstallOutcome::NotRun);
    EXPECT_FALSE(called);
}

}  // namespace
