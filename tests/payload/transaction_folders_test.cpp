#include <gtest/gtest.h>

#include "payload/transaction_folders.h"

namespace {

TEST(TransactionFolders, LieBesideTheInstallFolderNamedAfterIt) {
    const TransactionFolders folders = TransactionFoldersFor(L"C:\\Program Files (x86)\\ZEVudedEdudev\\");
    EXPECT_EQ(folders.install, L"C:\\Program Files (x86)\\ZEVudedEdudev");
    EXPECT_EQ(folders.staging, L"C:\\Program Files (x86)\\.ZEVudedEdudev.~staging");
    EXPECT_EQ(folders.backup, L"C:\\Program Files (x86)\\.ZEVudedEdudev.~backup");
    EXPECT_EQ(folders.journal, L"C:\\Program Files (x86)\\.ZEVudedEdudev.~journal");
}

TEST(TransactionFolders, ADriveRootOrABareNameHasNone) {
    for (const wchar_t* folder : {L"C:\\", L"C:", L"ZEVudedEdudev", L"", L"\\\\"}) {
        EXPECT_TRUE(TransactionFoldersFor(folder).install.empty()) << folder;
    }
}

}  // namespace
