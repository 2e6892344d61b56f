/*
 * Checks that HelpText names every option and every exit code, each code written as two spaces,
 * its number and a tab.
 */
#include <gtest/gtest.h>

#include "frame/exit_code.h"
#include "shell/help_text.h"

namespace {

TEST(HelpText, ListsEveryOptionAndEveryExitCode) {
    const std::wstring text = HelpText();
    for (const wchar_t* option : {L"/silent", L"/dir=", L"/log=", L"/?", L"/h", L"/help"}) {
        EXPECT_NE(text.find(option), std::wstring::npos) << option;
    }
    for (const ExitCode code : {ExitCode::Success, ExitCode::LayoutLoadFailed, ExitCode::UserCancelled,
                                ExitCode::InstallFailed, ExitCode::AnotherInstallRunning,
                                ExitCode::InvalidCommandLineArgument}) {
        // The spaces and the tab make the search match the code's own entry and not its digits
        // inside another number.
        EXPECT_NE(text.find(L"  " + std::to_wstring(static_cast<int>(code)) + L"\t"), std::wstring::npos)
            << static_cast<int>(code);
    }
}

}  // namespace
