/*
 * Tests for InstallParams, a store of text values under case-sensitive keys. Numbers are kept as
 * decimal text and read back the way the C library reads them: leading whitespace and a sign are
 * allowed, reading stops at the first non-digit, and values out of range are clamped. Reading a
 * key that is absent gives an empty string or 0 and does not add the key. ApplyDefaults replaces
 * the values the test set beforehand, derives the install and user-data paths from the known
 * folders, and creates neither folder.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/path_join.h"
#include "params/install_params.h"
#include "params/product.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

// One text to store, with the number GetInt must return for it.
struct DecimalCase {
    const wchar_t* text;
    int value;
};

class DecimalTextTest : public testing::TestWithParam<DecimalCase> {};

// Examples: "1a" reads 1 because reading stops at 'a'. "a1" and "- 1" read 0 because no digit
// comes straight after the optional whitespace and sign.
TEST_P(DecimalTextTest, ReadsLikeTheCLibrary) {
    InstallParams params;
    params.SetString(L"k", GetParam().text);
    EXPECT_EQ(params.GetInt(L"k"), GetParam().value) << "text: \"" << testing::PrintToString(GetParam().text) << "\"";
}

// The two 20-digit texts check that overflow clamps to INT_MAX or INT_MIN rather than wrapping.
INSTANTIATE_TEST_SUITE_P(Texts, DecimalTextTest,
                         testing::Values(DecimalCase{L"1", 1}, DecimalCase{L" 1", 1}, DecimalCase{L"\t\n 7", 7},
                                         DecimalCase{L"1a", 1}, DecimalCase{L"a1", 0}, DecimalCase{L"", 0},
                                         DecimalCase{L"-1", -1}, DecimalCase{L"+42", 42}, DecimalCase{L"- 1", 0},
                                         DecimalCase{L"007", 7}, DecimalCase{L"2147483647", INT_MAX},
                                         DecimalCase{L"99999999999999999999", INT_MAX},
                                         DecimalCase{L"-99999999999999999999", INT_MIN}));

// The empty Entries() shows that the two reads above did not insert the key.
TEST(InstallParams, AbsentKeysReadEmptyWithoutBeingAdded) {
    InstallParams params;
    EXPECT_EQ(params.GetString(L"missing"), L"");
    EXPECT_EQ(params.GetInt(L"missing"), 0);
    EXPECT_TRUE(params.Entries().empty());
}

TEST(InstallParams, NumbersAreStoredAsDecimalText) {
    InstallParams params;
    params.SetInt(L"n", -1);
    EXPECT_EQ(params.GetString(L"n"), L"-1");
    // INT_MIN checks the one value whose magnitude does not fit in an int, both when it is written
    // as text and when it is read back.
    params.SetInt(L"n", INT_MIN);
    EXPECT_EQ(params.GetString(L"n"), L"-2147483648");
    EXPECT_EQ(params.GetInt(L"n"), INT_MIN);
}

TEST(InstallParams, KeysAreCaseSensitive) {
    InstallParams params;
    params.SetString(L"InstallPath", L"a");
    EXPECT_EQ(params.GetString(L"installpath"), L"");
}

// Nothing is made at start-up: the install folder is decided and checked first, and the install
// makes it (and removes it again on a rollback).
TEST(InstallParams, DefaultsAreWrittenAndNoFolderIsMade) {
    // These are the paths ApplyDefaults is expected to derive. Removing them first means the
    // PathExists checks at the end show that ApplyDefaults did not create them.
    const std::wstring installFolder = JoinPath(GetProgramFilesPath(), L"ZEVudedEdudev");
    const std::wstring userFolder = JoinPath(GetLocalAppDataPath(), L"ZEVudedEdudevUser");
    RemoveTree(installFolder);
    RemoveTree(userFolder);

    InstallParams params;
    // Each value set here is overwritten by ApplyDefaults, as the expectations below show: the
    // channel, the path and both shortcut flags.
    params.SetString(param::kChannelId, L"other");
    params.SetString(param::kInstallPath, L"D:\\elsewhere");
    params.SetInt(param::kDesktopShortcut, 0);
    params.SetInt(param::kStartMenu, 0);
    params.ApplyDefaults();

    EXPECT_EQ(params.GetString(param::kSilent), L"0");
    EXPECT_EQ(params.GetInt(param::kDesktopShortcut), 1);
    EXPECT_EQ(params.GetInt(param::kStartMenu), 1);
    EXPECT_EQ(params.GetInt(param::kPinToTaskbar), 1);
    EXPECT_EQ(params.GetInt(param::kDeleteUserData), 0);
    EXPECT_EQ(params.GetString(param::kInstallFolderName), L"ZEVudedEdudevUser");
    EXPECT_EQ(params.GetString(param::kChannelId), L"lpgf");
    EXPECT_EQ(params.GetString(param::kInstallPath), installFolder);
    EXPECT_EQ(params.GetString(param::kUserDataPath), userFolder);
    // The user-data file is the user folder plus the folder name with ".ini" added.
    EXPECT_EQ(params.GetString(param::kUserDataFilePath), userFolder + L"\\ZEVudedEdudevUser.ini");
    EXPECT_FALSE(PathExists(installFolder));
    EXPECT_FALSE(PathExists(userFolder));
}

// Checks the environment rather than InstallParams: the tests must run as a 32-bit process on a
// 64-bit system, where the Program Files path contains "(x86)".
TEST(InstallParams, DefaultInstallFolderIsUnderThe32BitProgramFiles) {
    // A 32-bit process on a 64-bit system installs below "Program Files (x86)".
    EXPECT_NE(GetProgramFilesPath().find(L"(x86)"), std::wstring::npos) << "expected a 64-bit test prefix";
}

}  // namespace
