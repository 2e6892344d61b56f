// setup.exe /silent and the install record: what an install records of what it made, and an
// update over a recorded install, which takes away what the new version no longer ships but
// keeps what the user changed, and which, when it fails, keeps the earlier record and files.

#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "payload/install_record.h"
#include "payload/install_record_file.h"
#include "payload/setup_records.h"
#include "payload_fixtures.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "system/file_find.h"
#include "tree_compare.h"

namespace {

std::wstring Fixture(const std::wstring& name) { return std::wstring(kPayloadFixtures) + L"\\" + name; }

std::string RecordBytes() { return ReadInstallRecordFile(SetupRecords::Hold()).value_or(""); }

InstallRecord ReadRecord() {
    const RecordParse parsed = ParseInstallRecord(RecordBytes());
    EXPECT_TRUE(parsed.record.has_value()) << parsed.refusal;
    return parsed.record.value_or(InstallRecord{});
}

// Records an install wrote under its own name and never put in place.
std::vector<std::wstring> StagedRecordsLeft() {
    std::vector<std::wstring> left;
    CFileFindEx find;
    for (bool more = find.BeginSearch(SetupRecords::Hold().Folder() + L"\\install.record.*"); more;) {
        more = find.NextEntry();
        if (!find.IsDotEntry()) left.push_back(find.EntryName());
    }
    return left;
}

std::uint32_t Crc(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::map<std::wstring, RecordedFile> FilesByPath(const InstallRecord& record) {
    std::map<std::wstring, RecordedFile> files;
    for (const RecordedFile& file : record.files) files[file.path] = file;
    return files;
}

std::wstring Today() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t text[16] = {};
    swprintf(text, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
    return text;
}

bool Contains(const std::vector<std::wstring>& list, const std::wstring& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(InstallRecordOfAnInstall, ListsEveryFileWithItsSizeAndCrcAndWhatWasRegistered) {
    const ScratchFolder parent(L"quillo-record-install");
    const std::wstring install = parent / L"ZEVudedEdudev";
    const ChildResult run = RunSetupVariant(L"good", parent.path());
    ASSERT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;

    const InstallRecord record = ReadRecord();
    EXPECT_EQ(record.installFolder, install + L"\\");
    EXPECT_EQ(record.version, L"1.6.2.2111");
    EXPECT_EQ(record.installDate, Today());
    EXPECT_TRUE(StagedRecordsLeft().empty());

    // Every file of the payload is listed, and every file listed is in the folder as recorded.
    const std::map<std::wstring, RecordedFile> files = FilesByPath(record);
    for (const auto& [path, state] : SnapshotTree(Fixture(L"tree"))) {
        if (path.ends_with(L"\\")) {
            EXPECT_TRUE(Contains(record.folders, path.substr(0, path.size() - 1))) << testing::PrintToString(path);
        } else {
            EXPECT_TRUE(files.contains(path)) << testing::PrintToString(path);
        }
    }
    for (const auto& [path, file] : files) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(install + L"\\" + path, bytes)) << testing::PrintToString(path);
        EXPECT_EQ(file.size, bytes.size()) << testing::PrintToString(path);
        EXPECT_EQ(file.crc, Crc(bytes)) << testing::PrintToString(path);
    }

    for (const std::wstring& link : record.links) EXPECT_TRUE(IsFilePath(link)) << testing::PrintToString(link);
    EXPECT_TRUE(Contains(record.links, install + L"\\访问官方网站.url"));
    ASSERT_EQ(record.linkFolders.size(), 1u);
    EXPECT_TRUE(record.linkFolders[0].ends_with(L"\\Quillo屏幕录制"));
    std::vector<std::wstring> keys;
    for (const RecordedKey& key : record.keys) {
        EXPECT_EQ(key.hive, RecordedHive::LocalMachine32);
        keys.push_back(key.path);
    }
    EXPECT_TRUE(Contains(keys, L"SoftWare\\ZEVudedEdudev"));
    EXPECT_TRUE(Contains(keys, L"software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo屏幕录制"));
    EXPECT_TRUE(Contains(keys, L"SOFTWARE\\ZEVudedEdudev\\AppInfo"));
    const auto installPath = std::find_if(record.values.begin(), record.values.end(),
                                          [](const RecordedValue& value) { return value.name == L"InstallPath"; });
    ASSERT_NE(installPath, record.values.end());
    EXPECT_EQ(installPath->data, install + L"\\");
    EXPECT_EQ(record.versionFile, install + L"\\ZEVudedEdudevUserVersion.ini");
    EXPECT_TRUE(record.userDataFile.ends_with(L"\\ZEVudedEdudevUser.ini")) << testing::PrintToString(record.userDataFile);
}

// Version 1 is the whole test tree; version 2 no longer ships readme.txt, data\nested\deep.txt
// and the empty folder. The user changed deep.txt meanwhile.
TEST(UpdateOverARecordedInstall, RemovesWhatTheNewVersionDropsAndKeepsWhatTheUserChanged) {
    const ScratchFolder parent(L"quillo-record-update");
    const std::wstring install = parent / L"ZEVudedEdudev";
    const ChildResult first = RunSetupVariant(L"good", parent.path());
    ASSERT_EQ(first.exitCode, ExitValue(ExitCode::Success)) << first.output;
    ASSERT_TRUE(WriteWholeFile(install + L"\\data\\nested\\deep.txt", "changed by the user"));

    const ScratchFolder logFolder(L"quillo-record-update-log");
    const std::wstring log = logFolder / L"install.log";
    const ChildResult update = RunSetupVariant(L"dropped", parent.path(), L"\"/log=" + log + L"\"");
    ASSERT_EQ(update.exitCode, ExitValue(ExitCode::Success)) << update.output;

    ExpectSameTree(Fixture(L"tree_v2"), install);
    EXPECT_FALSE(PathExists(install + L"\\readme.txt"));
    EXPECT_FALSE(PathExists(install + L"\\empty"));
    EXPECT_EQ(ReadOrEmpty(install + L"\\data\\nested\\deep.txt"), "changed by the user");
    const std::string logText = ReadOrEmpty(log);
    const std::size_t kept = logText.find("kept (changed since it was installed");
    ASSERT_NE(kept, std::string::npos) << logText;
    EXPECT_NE(logText.find("data\\nested\\deep.txt", kept), std::string::npos) << logText;
    ExpectNoTransactionLeft(install);

    // The new record speaks of version 2 only; the folder that still holds the user's file stays
    // the product's.
    const InstallRecord record = ReadRecord();
    const std::map<std::wstring, RecordedFile> files = FilesByPath(record);
    EXPECT_FALSE(files.contains(L"readme.txt"));
    EXPECT_FALSE(files.contains(L"data\\nested\\deep.txt"));
    EXPECT_TRUE(files.contains(L"data\\blob.bin"));
    EXPECT_TRUE(Contains(record.folders, L"data\\nested"));
    EXPECT_FALSE(Contains(record.folders, L"empty"));
}

// The update fails at a file of version 1 held open, after it has moved aside what it drops:
// all of version 1 comes back, and its record stays the one in place.
TEST(UpdateOverARecordedInstall, AFailedUpdateKeepsTheEarlierRecordAndFiles) {
    const ScratchFolder parent(L"quillo-record-update-failed");
    const std::wstring install = parent / L"ZEVudedEdudev";
    const ChildResult first = RunSetupVariant(L"good", parent.path());
    ASSERT_EQ(first.exitCode, ExitValue(ExitCode::Success)) << first.output;
    const auto versionOne = SnapshotTree(install);
    const std::string recordOne = RecordBytes();
    ASSERT_FALSE(recordOne.empty());
    {
        const UniqueFileHandle held(CreateFileW((install + L"\\data\\blob.bin").c_str(), GENERIC_READ,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());
        const ChildResult update = RunSetupVariant(L"dropped", parent.path());
        EXPECT_EQ(update.exitCode, ExitValue(ExitCode::InstallFailed)) << update.output;
    }
    EXPECT_EQ(SnapshotTree(install), versionOne);
    EXPECT_EQ(RecordBytes(), recordOne);
    EXPECT_TRUE(StagedRecordsLeft().empty());
    ExpectNoTransactionLeft(install);
}

// Only the install folder the record names is acted on: an update into another folder leaves the
// earlier install's files where they are.
TEST(UpdateOverARecordedInstall, ARecordOfAnotherFolderRemovesNothingThere) {
    const ScratchFolder parent(L"quillo-record-first-folder");
    const ScratchFolder otherParent(L"quillo-record-other-folder");
    const ChildResult first = RunSetupVariant(L"good", parent.path());
    ASSERT_EQ(first.exitCode, ExitValue(ExitCode::Success)) << first.output;
    const auto firstInstall = SnapshotTree(parent / L"ZEVudedEdudev");

    const ChildResult other = RunSetupVariant(L"dropped", otherParent.path());
    ASSERT_EQ(other.exitCode, ExitValue(ExitCode::Success)) << other.output;
    EXPECT_EQ(SnapshotTree(parent / L"ZEVudedEdudev"), firstInstall);
    EXPECT_EQ(ReadRecord().installFolder, otherParent / L"ZEVudedEdudev\\");
}

}  // namespace
