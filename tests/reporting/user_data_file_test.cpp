#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <string>

#include "base/ansi_text.h"
#include "reporting/install_time.h"
#include "reporting/user_data_file.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"
#include "system/unicode_profile_file.h"
#include "params/product.h"

namespace {

// The file's text after its UTF-16 byte-order mark; empty when it has none.
std::wstring ReadUtf16File(const std::wstring& file) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes) || DetectProfileEncoding(bytes) != ProfileEncoding::Utf16Le) return {};
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / sizeof(wchar_t));
}

class UserDataFile : public testing::Test {
protected:
    void SetUp() override { CreateDirectoryW(installFolder_.c_str(), nullptr); }

    ScratchFolder scratch_{L"user_data_file"};
    const std::wstring userFile_ = scratch_ / L"ZEVudedEdudevUser.ini";
    const std::wstring installFolder_ = scratch_ / L"Install Here";
    const std::wstring versionFile_ = installFolder_ + L"\\ZEVudedEdudevUserVersion.ini";
    UserDataRecord record_{.file = userFile_, .installFolder = installFolder_,
                           .encipheredChannelId = L"m3a5wPGGV7oKgv6bLSE8pg=="};
};

TEST_F(UserDataFile, WritesTheFourGlobalsInOrder) {
    const long long before = std::time(nullptr);
    WriteUserDataFile(record_);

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

    const std::wstring text = ReadUtf16File(userFile_);
    const std::size_t path = text.find(L"InstallPath="), time = text.find(L"InstallTime="),
                      spreader = text.find(L"Spreader="), timeStamp = text.find(L"InstallTimeStamp=");
    ASSERT_NE(timeStamp, std::wstring::npos) << "written as UTF-16 with its byte-order mark";
    EXPECT_LT(path, time);
    EXPECT_LT(time, spreader);
    EXPECT_LT(spreader, timeStamp);
}

// The version file marks a folder as the product's, which lets a later install into it although
// it holds files: a run that installed nothing must not leave one in the folder it was shown.
TEST_F(UserDataFile, OnlyAnInstallRecordsTheVersion) {
    WriteUserDataFile(record_);
    EXPECT_FALSE(PathExists(versionFile_));
    RecordInstalledVersion(installFolder_ + L"\\");
    EXPECT_EQ(ReadKey(versionFile_, L"Version", L"ver"), product::kVersion);
}

TEST_F(UserDataFile, KeepsTheVersionOfTheFirstInstallIntoTheFolder) {
    WritePrivateProfileStringW(L"Version", L"ver", L"1.5.0.900", versionFile_.c_str());
    RecordInstalledVersion(installFolder_);
    RecordInstalledVersion(installFolder_);
    EXPECT_EQ(ReadKey(versionFile_, L"Version", L"ver"), L"1.5.0.900");
}

// Start-up makes no folder; the file's own folder is made when the file is first written.
TEST_F(UserDataFile, MakesItsFolderWhenWritten) {
    const std::wstring file = scratch_ / L"ZEVudedEdudevUser\\ZEVudedEdudevUser.ini";
    record_.file = file;
    WriteUserDataFile(record_);
    EXPECT_EQ(ReadKey(file, L"Globals", L"InstallPath"), installFolder_);
}

TEST_F(UserDataFile, ALaterWriteReplacesTheValues) {
    WriteUserDataFile(record_);
    record_.encipheredChannelId = L"other";
    WriteUserDataFile(record_);
    EXPECT_EQ(ReadKey(userFile_, L"Globals", L"Spreader"), L"other");
}

// Read whole however long: a value cut short would name another folder. Whether the folder is
// used is for the install folder rules to say.
TEST_F(UserDataFile, ReadsTheRecordedFolderWhole) {
    for (const std::wstring& recorded :
         {installFolder_, scratch_ / std::wstring(250, L'l'), L"C:\\" + std::wstring(40000, L'a'), std::wstring()}) {
        WritePrivateProfileStringW(L"Globals", L"InstallPath", recorded.c_str(), userFile_.c_str());
        EXPECT_EQ(ReadUserDataInstallPath(userFile_), recorded) << recorded.size();
    }
}

// Regression: the file was written through the ANSI code page, so on a Western system a Chinese
// folder name came back as "C:\?? ??\..."; the next run then missed the install and put a second
// copy into the default folder.
TEST_F(UserDataFile, AFolderNameOutsideTheCodePageSurvivesAndIsFoundAgain) {
    const std::wstring chinese = scratch_ / L"软件 目录 ÿ€";
    ASSERT_TRUE(CreateDirectoryW(chinese.c_str(), nullptr));
    record_.installFolder = chinese;
    WriteUserDataFile(record_);
    EXPECT_EQ(ReadKey(userFile_, L"Globals", L"InstallPath"), chinese);
    EXPECT_NE(ReadUtf16File(userFile_).find(L"InstallPath=" + chinese), std::wstring::npos);

    EXPECT_EQ(ReadUserDataInstallPath(userFile_), chinese);
    RemoveDirectoryW(chinese.c_str());
}

// A file an older installer wrote in the ANSI code page keeps every entry, its own sections
// included, and is UTF-16 from the next write on.
TEST_F(UserDataFile, AnAnsiFileIsReadThenConvertedWhenNextWritten) {
    // A name the running code page holds: Chinese on 936, Western on 1252.
    const std::wstring local = GetACP() == 936 ? std::wstring(L"软件") : std::wstring(L"Café");
    const std::wstring recorded = scratch_ / local;
    ASSERT_TRUE(CreateDirectoryW(recorded.c_str(), nullptr));
    std::string ansi;
    const std::wstring lines[] = {L"[Globals]", L"InstallPath=" + recorded, L"[Other]", L"Note=" + local};
    for (const std::wstring& line : lines) {
        ansi += AnsiFromWide(line) + "\r\n";
    }
    ASSERT_TRUE(WriteWholeFile(userFile_, ansi));
    ASSERT_EQ(DetectProfileEncoding(ansi), ProfileEncoding::Ansi);

    EXPECT_EQ(ReadUserDataInstallPath(userFile_), recorded) << "the ANSI file is still read";

    record_.installFolder = installFolder_;
    WriteUserDataFile(record_);
    EXPECT_NE(ReadUtf16File(userFile_).find(L"Note=" + local), std::wstring::npos) << "converted, not rewritten";
    EXPECT_EQ(ReadKey(userFile_, L"Other", L"Note"), local);
    EXPECT_EQ(ReadKey(userFile_, L"Globals", L"InstallPath"), installFolder_);
    RemoveDirectoryW(recorded.c_str());
}

TEST(UnicodeProfileFile, EncodingIsToldByTheByteOrderMark) {
    const struct {
        std::string bytes;
        ProfileEncoding expected;
    } cases[] = {
        {"", ProfileEncoding::Ansi},
        {"[Globals]", ProfileEncoding::Ansi},
        {"\xFF", ProfileEncoding::Ansi},
        {"\xFF\xFE[", ProfileEncoding::Utf16Le},
        {"\xFE\xFF", ProfileEncoding::Utf16Be},
        {"\xEF\xBB\xBF[", ProfileEncoding::Utf8},
        {"\xEF\xBB", ProfileEncoding::Ansi},
    };
    for (const auto& c : cases) EXPECT_EQ(DetectProfileEncoding(c.bytes), c.expected) << c.bytes;
}

// A file already in a Unicode form is not touched; a missing one starts as UTF-16; a missing
// folder is reported, not made.
TEST(UnicodeProfileFile, PreparesOnlyWhatNeedsIt) {
    const ScratchFolder scratch(L"unicode_profile_file");
    const std::wstring utf8 = scratch / L"utf8.ini";
    const std::string utf8Bytes = "\xEF\xBB\xBF[S]\r\nK=\xE8\xBD\xAF\r\n";
    ASSERT_TRUE(WriteWholeFile(utf8, utf8Bytes));
    EXPECT_TRUE(PrepareUnicodeProfileFile(utf8));
    std::string after;
    ASSERT_TRUE(ReadWholeFile(utf8, after));
    EXPECT_EQ(after, utf8Bytes);

    const std::wstring fresh = scratch / L"fresh.ini";
    EXPECT_TRUE(PrepareUnicodeProfileFile(fresh));
    ASSERT_TRUE(ReadWholeFile(fresh, after));
    EXPECT_EQ(after, "\xFF\xFE");

    EXPECT_FALSE(PrepareUnicodeProfileFile(scratch / L"no such folder\\user.ini"));
    EXPECT_EQ(GetFileAttributesW((scratch / L"no such folder").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(InstallTime, DateHasEightDigitsAndStampIsTheLow32BitsSigned) {
    EXPECT_EQ(FormatInstallDate(2026, 6, 8), L"20260608");
    EXPECT_EQ(FormatInstallDate(1999, 12, 31), L"19991231");
    EXPECT_EQ(FormatInstallTimeStamp(1781270000), L"1781270000");
    EXPECT_EQ(FormatInstallTimeStamp(2147483648LL), L"-2147483648");  // 2038
}

}  // namespace
