#include "payload/file_replacement.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_file.h"
#include "base/unique_resource.h"
#include "payload/move_aside_names.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

std::wstring PendingRenames() {
    UniqueRegistryKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ,
                      key.put()) != ERROR_SUCCESS) {
        return {};
    }
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, nullptr,
                     reinterpret_cast<BYTE*>(value.data()), &size);
    std::wstring joined(value.data(), value.size());
    for (wchar_t& c : joined) {
        if (c == L'\0') c = L'|';
    }
    return joined;
}

std::wstring UniqueName(const wchar_t* stem) { return stem + std::to_wstring(GetCurrentProcessId()) + L".bin"; }

TEST(MoveAsideNames, NumbersAfterTheFirstChoice) {
    EXPECT_EQ(MoveAsideName(L"C:\\t\\a.tmp", 0), L"C:\\t\\a.tmp.remove");
    EXPECT_EQ(MoveAsideName(L"C:\\t\\a.tmp", 1), L"C:\\t\\a.tmp.remove1");
    EXPECT_EQ(MoveAsideName(L"a", 11), L"a.remove11");
}

TEST(MoveAsideNames, SplitsPathsAndComparesDrivesWithoutCase) {
    EXPECT_EQ(FileNameOf(L"C:\\dir\\file.txt"), L"file.txt");
    EXPECT_EQ(FileNameOf(L"C:/dir/file.txt"), L"file.txt");
    EXPECT_EQ(FileNameOf(L"file.txt"), L"");
    EXPECT_EQ(FolderOf(L"C:\\dir\\file.txt"), L"C:\\dir\\");
    EXPECT_EQ(FolderOf(L"file.txt"), L"file.txt");
    EXPECT_TRUE(IsOnSameDrive(L"c:\\x", L"C:\\Temp\\"));
    EXPECT_FALSE(IsOnSameDrive(L"D:\\x", L"C:\\Temp\\"));
}

// A file nobody holds is simply deleted by every operation; no ".remove" name appears.
TEST(FileReplacement, AFreeFileIsDeletedByEveryOperation) {
    const ScratchFolder folder(L"quillo-free");
    const std::wstring path = folder / L"free.bin";
    const std::vector<void (*)(const std::wstring&)> operations = {
        [](const std::wstring& p) { EXPECT_EQ(DeleteOrMoveAside(p), 1); },
        [](const std::wstring& p) { MoveAsideToTemp(p); },
        [](const std::wstring& p) { EXPECT_TRUE(DeleteOrRenameAside(p)); },
        [](const std::wstring& p) { RenameAsideInPlace(p); },
    };
    for (const auto& operation : operations) {
        ASSERT_TRUE(WriteWholeFile(path, "x"));
        operation(path);
        EXPECT_FALSE(PathExists(path));
        EXPECT_FALSE(PathExists(path + L".remove"));
        EXPECT_FALSE(PathExists(GetTempDirectory() + L"free.bin.remove"));
    }
}

// The temporary payload file's case: a held copy on the temporary folder's drive goes to the
// temporary folder under its ".remove" name, scheduled for deletion at restart, and the name is
// free for a fresh file.
TEST(FileReplacement, AHeldFileOnTheTempDriveMovesToTheTempFolder) {
    const ScratchFolder folder(L"quillo-held");
    const std::wstring path = folder / UniqueName(L"held");
    const std::wstring moved = GetTempDirectory() + UniqueName(L"held") + L".remove";
    {
        const HeldImageFile lock(path);
        ASSERT_TRUE(lock.held());
        ASSERT_FALSE(DeleteFileW(path.c_str()));
        EXPECT_EQ(DeleteOrMoveAside(path), 1);
        EXPECT_FALSE(PathExists(path));
        EXPECT_TRUE(PathExists(moved));
        EXPECT_NE(PendingRenames().find(moved), std::wstring::npos);
        EXPECT_TRUE(WriteWholeFile(path, "fresh"));
    }
    DeleteFileW(moved.c_str());
}

// Names left held by earlier runs are skipped; the next number is taken.
TEST(FileReplacement, TakenRemoveNamesAreSkipped) {
    const ScratchFolder folder(L"quillo-taken");
    const std::wstring name = UniqueName(L"taken");
    const std::wstring path = folder / name;
    const std::wstring tempBase = GetTempDirectory() + name;
    {
        const HeldImageFile first(tempBase + L".remove");
        const HeldImageFile second(tempBase + L".remove1");
        const HeldImageFile lock(path);
        ASSERT_TRUE(first.held() && second.held() && lock.held());
        MoveAsideToTemp(path);
        EXPECT_FALSE(PathExists(path));
        EXPECT_TRUE(PathExists(tempBase + L".remove2"));
    }
    for (const wchar_t* suffix : {L".remove", L".remove1", L".remove2"}) DeleteFileW((tempBase + suffix).c_str());
}

// A held file on another drive than the temporary folder stays in its own folder.
TEST(FileReplacement, AHeldFileOnAnotherDriveMovesBesideItself) {
    const std::wstring folder = L"Z:\\tmp\\quillo-other-drive-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(EnsureDirectory(folder));
    const std::wstring path = folder + L"\\held.bin";
    {
        const HeldImageFile lock(path);
        ASSERT_TRUE(lock.held());
        MoveAsideToTemp(path);
        EXPECT_FALSE(PathExists(path));
        EXPECT_TRUE(PathExists(path + L".remove"));
    }
    RemoveTree(folder);
}

TEST(FileReplacement, RenameAsideInPlaceKeepsTheFolderAndSchedulesTheName) {
    const ScratchFolder folder(L"quillo-in-place");
    const std::wstring path = folder / L"module.dll";
    {
        const HeldImageFile lock(path);
        ASSERT_TRUE(lock.held());
        EXPECT_FALSE(DeleteOrRenameAside(path));
        EXPECT_FALSE(PathExists(path));
        EXPECT_TRUE(PathExists(path + L".remove"));
        EXPECT_NE(PendingRenames().find(path + L".remove"), std::wstring::npos);
    }
}

// A name that is already a ".remove" name is scheduled where it is, never renamed again.
TEST(FileReplacement, ARemoveNameIsScheduledNotRenamed) {
    const ScratchFolder folder(L"quillo-remove-name");
    const std::wstring path = folder / L"module.dll.remove";
    {
        const HeldImageFile lock(path);
        ASSERT_TRUE(lock.held());
        RenameAsideInPlace(path);
        EXPECT_TRUE(PathExists(path));
        EXPECT_FALSE(PathExists(path + L".remove"));
        EXPECT_NE(PendingRenames().find(path), std::wstring::npos);
    }
}

}  // namespace
