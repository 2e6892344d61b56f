/*
 * Checks the paths an install transaction derives from an install folder and a run name. The
 * install folder loses its trailing backslash, and the staging and backup folders sit in its
 * parent, named dot, folder name, ".~", kind and run. The journal file name depends only on the
 * folder.
 */
#include <gtest/gtest.h>

#include "payload/transaction_folders.h"

namespace {

TEST(TransactionFolders, LieBesideTheInstallFolderNamedAfterItAndTheRun) {
    const TransactionFolders folders =
        TransactionFoldersFor(L"C:\\Program Files (x86)\\ZEVudedEdudev\\", L"0123456789abcdef");
    EXPECT_EQ(folders.install, L"C:\\Program Files (x86)\\ZEVudedEdudev");
    EXPECT_EQ(folders.staging, L"C:\\Program Files (x86)\\.ZEVudedEdudev.~staging-0123456789abcdef");
    EXPECT_EQ(folders.backup, L"C:\\Program Files (x86)\\.ZEVudedEdudev.~backup-0123456789abcdef");
    // TransactionLeftovers searches for this prefix followed by anything, so every transaction
    // folder must begin with it.
    EXPECT_TRUE(folders.staging.starts_with(TransactionNamePrefix(folders.install)));
    EXPECT_EQ(TransactionNamePrefix(L"C:\\Q\\ZEVudedEdudev"), L"C:\\Q\\.ZEVudedEdudev.~");
}

TEST(TransactionFolders, ADriveRootOrABareNameHasNone) {
    // None of these is a named folder under a parent, and each must give an empty install and an
    // empty prefix rather than a path.
    for (const wchar_t* folder : {L"C:\\", L"C:", L"ZEVudedEdudev", L"", L"\\\\"}) {
        EXPECT_TRUE(TransactionFoldersFor(folder, L"0123456789abcdef").install.empty()) << folder;
        EXPECT_TRUE(TransactionNamePrefix(folder).empty()) << folder;
    }
}

// One journal name per folder identity, whatever its length, and one pattern that finds them all.
TEST(TransactionFolders, AJournalIsNamedByAHashOfItsFolder) {
    const std::wstring name = JournalFileName(L"C:\\PROGRAM FILES (X86)\\ZEVUDEDEDUDEV");
    EXPECT_EQ(name, JournalFileName(L"C:\\PROGRAM FILES (X86)\\ZEVUDEDEDUDEV"));
    EXPECT_NE(name, JournalFileName(L"C:\\PROGRAM FILES (X86)\\ZEVUDEDEDUDEW"));
    EXPECT_NE(name, JournalFileName(L"D:\\PROGRAM FILES (X86)\\ZEVUDEDEDUDEV"));
    // A 30000-character path must give a name exactly as long as a short path's name.
    EXPECT_EQ(name.size(), JournalFileName(std::wstring(30000, L'x')).size());
    EXPECT_TRUE(name.starts_with(L"install-") && name.ends_with(L".journal")) << "kJournalFilePattern finds it";
}

}  // namespace
