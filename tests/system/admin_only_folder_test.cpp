// The folders only administrators may change: made with a protected list for Administrators and
// SYSTEM alone, and never taken over from someone else. (That a held folder cannot be renamed is
// the system's sharing rule, which Wine does not apply to folders; owners Wine does not keep.)

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/access_list.h"
#include "support/scratch_folder.h"
#include "system/admin_only_folder.h"
#include "system/file_find.h"

namespace {

// What Wine can show of a list: no entry for any group an ordinary user is in.
void ExpectAdministratorsOnlyList(const std::wstring& path) {
    SCOPED_TRACE(testing::PrintToString(path));
    const std::optional<AccessList> list = ReadFileAccessList(path);
    ASSERT_TRUE(list && list->present);
    ASSERT_FALSE(list->entries.empty());
    for (const AccessEntry& entry : list->entries) {
        for (const wchar_t* others : {kEveryone, L"S-1-5-32-545", L"S-1-5-11", L"S-1-5-4"}) {
            EXPECT_NE(entry.sid, others) << testing::PrintToString(entry);
        }
    }
}

// Every entry of `folder` whose name begins with `name`, the folder itself among them.
std::vector<std::wstring> EntriesNamed(const std::wstring& folder, const std::wstring& name) {
    std::vector<std::wstring> found;
    CFileFindEx find;
    for (bool more = find.BeginSearch(folder + L"\\" + name + L"*"); more;) {
        more = find.NextEntry();
        found.push_back(find.EntryName());
    }
    return found;
}

TEST(AdminOnlyFolder, IsMadeNewWithAProtectedListAndHeld) {
    const ScratchFolder scratch(L"admin-only-made");
    const std::wstring folder = scratch / L"records";
    {
        const UniqueFileHandle held = MakeAdminOnlyFolder(folder);
        ASSERT_TRUE(held.valid());
        EXPECT_TRUE(IsAdminOnly(held.get()));
        ExpectAdministratorsOnlyList(folder);
        // Never reused: the name is taken.
        EXPECT_FALSE(MakeAdminOnlyFolder(folder).valid());
        // What is made inside gets the same list.
        ASSERT_TRUE(WriteWholeFile(folder + L"\\inside.txt", "x"));
    }
    const std::optional<AccessList> inside = ReadFileAccessList(folder + L"\\inside.txt");
    ASSERT_TRUE(inside && inside->present);
    EXPECT_FALSE(AllowsEveryoneFullAccess(*inside));
}

struct Planted {
    const char* what;
    const wchar_t* sddl;  // the planted folder's list; null: a file stands at the name
    bool kept;
};

// Anyone may make a folder where the records go; one that others could have changed is set aside
// whole (its contents kept, never entered) and a new one made in its place.
TEST(AdminOnlyFolder, TakesOverOnlyAFolderNoOneElseCouldChange) {
    const Planted cases[] = {
        {"administrators only", L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)", true},
        {"everyone may write", L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)", false},
        // Dumps hold the installer's memory: reading is the administrators' alone too.
        {"everyone may read", L"D:P(A;OICI;FA;;;BA)(A;OICI;FR;;;WD)", false},
        {"a file at the name", nullptr, false},
    };
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.what);
        const ScratchFolder scratch(L"admin-only-planted");
        const std::wstring folder = scratch / L"records";
        if (planted.sddl != nullptr) {
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
            ASSERT_TRUE(WriteWholeFile(folder + L"\\planted.journal", "planted"));
            ASSERT_TRUE(WriteFileAccessList(folder, planted.sddl));
        } else {
            ASSERT_TRUE(WriteWholeFile(folder, "planted"));
        }
        const UniqueFileHandle held = HoldAdminOnlyFolder(folder);
        ASSERT_TRUE(held.valid());
        EXPECT_TRUE(IsAdminOnly(held.get()));
        ExpectAdministratorsOnlyList(folder);
        const std::vector<std::wstring> entries = EntriesNamed(scratch.path(), L"records");
        if (planted.kept) {
            EXPECT_TRUE(IsFilePath(folder + L"\\planted.journal"));
            EXPECT_EQ(entries.size(), 1u);
            continue;
        }
        EXPECT_FALSE(PathExists(folder + L"\\planted.journal"));
        ASSERT_EQ(entries.size(), 2u) << "the planted one, set aside beside the new one";
        const std::wstring aside = scratch / (entries[0] == L"records" ? entries[1] : entries[0]);
        EXPECT_TRUE(aside.starts_with(folder + L".set-aside-")) << testing::PrintToString(aside);
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(planted.sddl != nullptr ? aside + L"\\planted.journal" : aside, bytes) &&
                    bytes == "planted")
            << "kept as it was";
    }
}

}  // namespace
