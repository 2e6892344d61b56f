// Every spelling of one install folder gives one identity, so its journal has one name.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/scratch_folder.h"
#include "system/folder_identity.h"
#include "system/known_folders.h"

namespace {

TEST(FolderIdentity, EverySpellingOfAFolderIsOne) {
    const ScratchFolder scratch(L"folder-identity");
    ASSERT_TRUE(EnsureDirectory(scratch / L"Existing Part"));
    const std::wstring identity = FolderIdentity(scratch / L"Existing Part\\Missing Part");
    ASSERT_FALSE(identity.empty());
    EXPECT_EQ(identity.find(L"\\\\"), std::wstring::npos) << testing::PrintToString(identity);
    const std::wstring spellings[] = {
        scratch / L"Existing Part\\Missing Part\\",
        scratch / L"existing part\\missing part",
        scratch / L"Existing Part\\.\\Missing Part",
        scratch / L"Existing Part\\Other\\..\\Missing Part",
        L"\\\\?\\" + (scratch / L"Existing Part\\Missing Part"),
    };
    for (const std::wstring& spelling : spellings) {
        EXPECT_EQ(FolderIdentity(spelling), identity) << testing::PrintToString(spelling);
    }
    EXPECT_NE(FolderIdentity(scratch / L"Existing Part\\Other Part"), identity);
    // A drive's root joins the rest with one separator.
    EXPECT_EQ(FolderIdentity(L"C:\\quillo-no-such-folder\\x"), L"C:\\QUILLO-NO-SUCH-FOLDER\\X");
}

}  // namespace
