// setup.exe /silent and the install record: what an install records of what it made, and an
// update over a recorded install, which takes away what the new version no longer ships but
// keeps what the user changed, and which, when it fails, keeps the earlier record and files.

#include <windows.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "params/product.h"
#include "base/unique_resource.h"
#include "payload/install_record.h"
#include "payload/install_record_file.h"
#include "payload/setup_records.h"
#include "payload_fixtures.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "tree_compare.h"

namespace {

std::wstring Fixture(const std::wstring& name) { return std::wstring(kPayloadFixtures) + L"\\" + name; }

std::string RecordBytes() { return ReadInstallRecordFile(SetupRecords::Hold()).value_or(""); }

InstallRecord ReadRecord() {
    const RecordParse parsed = ParseInstallRecord(RecordBytes());
    EXPECT_TRUE(parsed.record.has_value()) << parsed.refusal;
    return parsed.record.value_or(InstallRecord{});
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
    EXPECT_EQ(record.version, product::kVersion);
    EXPECT_EQ(record.installDate, Today());
    EXPECT_EQ(StagedInstallRecordsLeft(), std::vector<std::wstring>{});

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
    const ScratchFolder logFolder(L"quillo-record-update-failed-log");
    const std::wstring log = logFolder / L"install.log";
    {
        const UniqueFileHandle held(CreateFileW((install + L"\\data\\blob.bin").c_str(), GENERIC_READ,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());
        const ChildResult update = RunSetupVariant(L"dropped", parent.path(), L"\"/log=" + log + L"\"");
        EXPECT_EQ(update.exitCode, ExitValue(ExitCode::InstallFailed)) << update.output;
    }
    EXPECT_NE(ReadOrEmpty(log).find("removed (the new version does not ship it)"), std::string::npos)
        << "the update failed before it took anything away: " << ReadOrEmpty(log);
    EXPECT_EQ(SnapshotTree(install), versionOne);
    EXPECT_EQ(RecordBytes(), recordOne);
    EXPECT_EQ(StagedInstallRecordsLeft(), std::vector<std::wstring>{});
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

// A record that is damaged — here one that would send the update outside the install folder, its
// checksum made right again, and one cut short — is refused whole: it then names no folder as the
// product's, so the update into the earlier install's folder, which holds files, is refused before
// anything is touched; nothing is removed, and the log says why.
TEST(UpdateOverARecordedInstall, ARefusedRecordRemovesNothing) {
    const ScratchFolder parent(L"quillo-record-refused");
    const std::wstring install = parent / L"ZEVudedEdudev";
    const ScratchFolder outside(L"quillo-record-refused-outside");
    ASSERT_TRUE(WriteWholeFile(outside / L"victim.txt", "not the product's"));
    const ChildResult first = RunSetupVariant(L"good", parent.path());
    ASSERT_EQ(first.exitCode, ExitValue(ExitCode::Success)) << first.output;
    const std::string sound = RecordBytes();
    const std::wstring recordPath = SetupRecords::Hold().Folder() + L"\\install.record";

    // The outside file named as the product's, with its true size and CRC, from a path that climbs.
    std::string body = sound.substr(0, sound.rfind("end\t"));
    std::wstring climb;
    for (std::size_t depth = std::count(install.begin(), install.end(), L'\\'); depth > 0; --depth) climb += L"..\\";
    const std::string victim = "not the product's";
    std::string climbing;
    for (const wchar_t c : climb + outside.path().substr(3) + L"\\victim.txt") climbing += c == L'\\' ? "\\\\" : std::string(1, static_cast<char>(c));
    char line[64];
    std::snprintf(line, sizeof line, "\t%zu\t%08lx\n", victim.size(), static_cast<unsigned long>(Crc(victim)));
    body += "file\t" + climbing + line;
    std::snprintf(line, sizeof line, "end\t%08lx\n", static_cast<unsigned long>(Crc(body)));
    const std::string climbingRecord = body + line;
    ASSERT_FALSE(ParseInstallRecord(climbingRecord).record.has_value());

    for (const std::string& damaged : {climbingRecord, sound.substr(0, sound.size() / 2)}) {
        ASSERT_TRUE(WriteWholeFile(recordPath, damaged));
        const ScratchFolder logFolder(L"quillo-record-refused-log");
        const std::wstring log = logFolder / L"install.log";
        const ChildResult update = RunSetupVariant(L"dropped", parent.path(), L"\"/log=" + log + L"\"");
        ASSERT_EQ(update.exitCode, ExitValue(ExitCode::InvalidCommandLineArgument)) << update.output;
        EXPECT_TRUE(IsFilePath(install + L"\\readme.txt")) << "a file of the earlier install was removed";
        EXPECT_EQ(ReadOrEmpty(outside / L"victim.txt"), victim);
        EXPECT_NE(ReadOrEmpty(log).find("the install record names no folder: it is damaged"), std::string::npos)
            << ReadOrEmpty(log);
    }
}

}  // namespace
