#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <string>

#include "params/install_params.h"
#include "reporting/install_time.h"
#include "reporting/user_data_file.h"
#include "support/scratch_folder.h"

namespace {

std::wstring ReadKey(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    wchar_t value[1024] = {};
    GetPrivateProfileStringW(section, key, L"", value, 1024, file.c_str());
    return value;
}

class UserDataFile : public testing::Test {
protected:
    void SetUp() override {
        params_->SetString(param::kUserDataFilePath, userFile_);
        params_->SetString(param::kInstallPath, installFolder_);
        params_->SetString(param::kChannelId, L"m3a5wPGGV7oKgv6bLSE8pg==");
        CreateDirectoryW(installFolder_.c_str(), nullptr);
    }

    InstallParams* params_ = GetInstallParams();
    ScratchFolder scratch_{L"user_data_file"};
    const std::wstring userFile_ = scratch_ / L"ZEVudedEdudevUser.ini";
    const std::wstring installFolder_ = scratch_ / L"Install Here";
    const std::wstring versionFile_ = installFolder_ + L"\\ZEVudedEdudevUserVersion.ini";
};

TEST_F(UserDataFile, WritesTheFourGlobalsInOrder) {
    const long long before = std::time(nullptr);
    WriteUserDataFile();

    EXPECT_EQ(ReadKey(userFile_, L"Globals", L"InstallPath"), installFolder_);
    EXPECT_EQ(ReadKey(userFile_, L"Globals", L"Spreader"), L"m3a5wPGGV7oKgv6bLSE8pg==");

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    wchar_t today[16];
    swprintf(today, 16, L"%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    EXPECT_EQ(ReadKey(userFile_, L"Globals", L"InstallTime"), today);

    const long long stamp = std::stoll(ReadKey(userFile_, L"Globals", L"InstallTimeStamp"));
    EXPECT_GE(stamp, before - 60);
    EXPECT_LE(stamp, before + 60);

    std::string text;
    ASSERT_TRUE(ReadWholeFile(userFile_, text));
    const std::size_t path = text.find("InstallPath="), time = text.find("InstallTime="),
                      spreader = text.find("Spreader="), timeStamp = text.find("InstallTimeStamp=");
    ASSERT_NE(timeStamp, std::string::npos);
    EXPECT_LT(path, time);
    EXPECT_LT(time, spreader);
    EXPECT_LT(spreader, timeStamp);

    EXPECT_EQ(ReadKey(versionFile_, L"Version", L"ver"), L"1.6.2.2111");
}

TEST_F(UserDataFile, KeepsTheVersionOfTheFirstInstallIntoTheFolder) {
    WritePrivateProfileStringW(L"Version", L"ver", L"1.5.0.900", versionFile_.c_str());
    WriteUserDataFile();
    WriteUserDataFile();
    EXPECT_EQ(ReadKey(versionFile_, L"Version", L"ver"), L"1.5.0.900");
}

TEST_F(UserDataFile, ALaterWriteReplacesTheValues) {
    WriteUserDataFile();
    params_->SetString(param::kChannelId, L"other");
    WriteUserDataFile();
    EXPECT_EQ(ReadKey(userFile_, L"Globals", L"Spreader"), L"other");
}

TEST_F(UserDataFile, TakesOverARecordedFolderOnlyWhenItStillExists) {
    const std::wstring longFolder = scratch_ / std::wstring(250, L'l');  // past MAX_PATH: read whole
    struct Case {
        std::wstring recorded;
        bool exists;
    } cases[] = {{installFolder_, true}, {longFolder, true}, {scratch_ / L"gone", false}, {L"", false}};
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + longFolder).c_str(), nullptr));
    for (const Case& c : cases) {
        params_->SetString(param::kInstallPath, L"C:\\Default");
        WritePrivateProfileStringW(L"Globals", L"InstallPath", c.recorded.c_str(), userFile_.c_str());
        ReadUserDataFile();
        EXPECT_EQ(params_->GetString(param::kInstallPath), c.exists ? c.recorded : L"C:\\Default") << c.recorded;
    }
    RemoveDirectoryW((L"\\\\?\\" + longFolder).c_str());
}

TEST(InstallTime, DateHasEightDigitsAndStampIsTheLow32BitsSigned) {
    EXPECT_EQ(FormatInstallDate(2026, 6, 8), L"20260608");
    EXPECT_EQ(FormatInstallDate(1999, 12, 31), L"19991231");
    EXPECT_EQ(FormatInstallTimeStamp(1781270000), L"1781270000");
    EXPECT_EQ(FormatInstallTimeStamp(2147483648LL), L"-2147483648");  // 2038
}

}  // namespace
