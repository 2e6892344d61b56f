#include <gtest/gtest.h>

#include "params/product.h"
#include "system/process_control.h"

namespace {

struct LauncherCase {
    const wchar_t* installPath;
    const wchar_t* commandLine;
};

class LauncherCommandLine : public ::testing::TestWithParam<LauncherCase> {};

// The finish button's command line names the launcher in the install folder, quoted: unquoted,
// a folder under "C:\Program Files" would start "C:\Program.exe" if one existed.
TEST_P(LauncherCommandLine, IsTheQuotedLauncherPath) {
    EXPECT_EQ(QuotedProgramPath(LauncherPath(GetParam().installPath)), GetParam().commandLine);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LauncherCommandLine,
    ::testing::Values(
        LauncherCase{L"C:\\Program Files (x86)\\ZEVudedEdudev", L"\"C:\\Program Files (x86)\\ZEVudedEdudev\\Launcher.exe\""},
        LauncherCase{L"C:\\Program Files (x86)\\ZEVudedEdudev\\", L"\"C:\\Program Files (x86)\\ZEVudedEdudev\\Launcher.exe\""},
        LauncherCase{L"D:\\", L"\"D:\\Launcher.exe\""}));

}  // namespace
