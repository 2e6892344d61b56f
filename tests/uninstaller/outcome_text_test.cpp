/*
 * Checks how an uninstall outcome becomes what the program reports: the process exit code for each
 * end, the end page's text and flags, and the shortening of long name lists. Each table of cases
 * feeds its inputs to ExitCodeFor, EndPageTextFor or ListedItems and compares the results field by
 * field, so no window or system state is involved.
 */
#include "uninstaller/outcome_text.h"

#include <gtest/gtest.h>

#include "frame/exit_code.h"

namespace {

// Each end listed here must give the standard Windows Installer result: 0 for success, 3010 when a
// restart finishes the job, 1602 for a user cancel, 1603 for a failure and 1605 for an unknown
// product.
TEST(UninstallerExitCode, EachEndHasTheCodeDeploymentToolsKnow) {
    const struct {
        UninstallEnd end;
        int code;
    } cases[] = {
        {UninstallEnd::Removed, 0},         {UninstallEnd::RemovedAtRestart, 3010}, {UninstallEnd::Cancelled, 1602},
        {UninstallEnd::Failed, 1603},       {UninstallEnd::NotInstalled, 1605},
    };
    // The cast compares the ExitCode enumerator as a plain number, so renumbering an enumerator
    // fails this test.
    for (const auto& c : cases) EXPECT_EQ(static_cast<int>(ExitCodeFor(c.end)), c.code);
}

// Only the held-files failure (Failed with a non-empty heldBy) sets offerRetry; a Failed outcome
// without holders and a RemovedAtRestart outcome with holders both leave it false.
TEST(EndPageText, OnlyAFailureOverHeldFilesOffersToRetry) {
    const struct {
        const char* name;
        UninstallOutcome outcome;
        bool offerRetry;
        bool succeeded;
        // This is a substring, not the whole text, so the wording around it can change; each case
        // names the one piece the details must carry (a kept path, a holder, the reason or its
        // translated sentence).
        std::wstring detailsHold;
    } cases[] = {
        {"removed", {.end = UninstallEnd::Removed}, false, true, L"感谢"},
        {"removed, user's file kept",
         {.end = UninstallEnd::Removed, .kept = {L"C:\\P\\ZEVudedEdudev\\notes.txt"}},
         false,
         true,
         L"C:\\P\\ZEVudedEdudev\\notes.txt"},
        {"held files go at restart",
         {.end = UninstallEnd::RemovedAtRestart, .heldBy = {L"C:\\P\\RecordMain.exe (RecordMain.exe)"}},
         false,
         true,
         L"RecordMain.exe (RecordMain.exe)"},
        {"held files stopped it",
         {.end = UninstallEnd::Failed, .reason = L"held", .heldBy = {L"C:\\P\\Launcher.exe (Launcher)"}},
         true,
         false,
         L"C:\\P\\Launcher.exe (Launcher)"},
        {"failed otherwise", {.end = UninstallEnd::Failed, .reason = L"access denied"}, false, false, L"access denied"},
        {"not installed", {.end = UninstallEnd::NotInstalled, .reason = L"no record"}, false, false, L"no record"},
        // The reason is said in the user's language; the English details stay beneath it and in the log.
        {"failed, said in Chinese",
         {.end = UninstallEnd::Failed, .reason = L"access denied", .failure = UninstallFailure::ChangeFailed},
         false,
         false,
         L"无法删除或恢复某个文件、文件夹或注册表项。"},
        {"damaged record, said in Chinese",
         {.end = UninstallEnd::Failed, .reason = L"the install record is damaged", .failure = UninstallFailure::RecordDamaged},
         false,
         false,
         L"安装记录已损坏"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EndPageText text = EndPageTextFor(c.outcome);
        EXPECT_EQ(text.offerRetry, c.offerRetry);
        EXPECT_EQ(text.succeeded, c.succeeded);
        // Streaming text.details on failure shows the whole text the expected piece was missing
        // from.
        EXPECT_NE(text.details.find(c.detailsHold), std::wstring::npos) << text.details;
    }
}

// The end page has room for a few names: a long list says how many more there are.
TEST(EndPageText, LongListsAreCutWithTheCountOfTheRest) {
    // With five names and a limit of 3, the first three are joined by newlines and a last line
    // carries the rest's count, 5 - 3 = 2.
    const std::vector<std::wstring> five = {L"a", L"b", L"c", L"d", L"e"};
    EXPECT_EQ(ListedItems(five, 3), L"a\nb\nc\n…以及另外 2 项");
    // Two names under the limit get no count line, and an empty list gives an empty string with no
    // stray newline.
    EXPECT_EQ(ListedItems({L"a", L"b"}, 3), L"a\nb");
    EXPECT_EQ(ListedItems({}, 3), L"");
}

}  // namespace
