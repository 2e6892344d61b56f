#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "support/access_list.h"
#include "support/scratch_folder.h"
#include "system/held_tree_walk.h"
#include "system/permissions.h"

namespace {

// The groups any ordinary local user belongs to that `list` allows to change the object.
std::vector<std::wstring> OrdinaryUsersAllowedToChange(const AccessList& list) {
    constexpr DWORD kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                    FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
    std::vector<std::wstring> allowed;
    for (const wchar_t* group : {L"S-1-1-0", L"S-1-5-32-545", L"S-1-5-11", L"S-1-5-4"}) {
        for (const AccessEntry& entry : list.entries) {
            if (entry.type == ACCESS_ALLOWED_ACE_TYPE && entry.sid == group && (entry.mask & kChangeRights) != 0 &&
                (entry.flags & INHERIT_ONLY_ACE) == 0) {
                allowed.push_back(group);
                break;
            }
        }
    }
    return allowed;
}

TEST(GrantEveryoneFullAccess, FailsThroughAHandleThatMayNotReadTheListAndSaysSo) {
    ScratchFolder scratch(L"grant-no-access");
    ASSERT_TRUE(WriteWholeFile(scratch / L"file.txt", "f"));
    const UniqueFileHandle file(CreateFileW((scratch / L"file.txt").c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GrantEveryoneFullAccess(file.get(), EveryoneSid()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GetKernelObjectSecurity() failed. Error 5\n");
}

TEST(GrantEveryoneAccessToTree, OpensEveryFileAndFolderOfTheTree) {
    ScratchFolder scratch(L"grant-tree");
    ASSERT_TRUE(CreateDirectoryW((scratch / L"a").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((scratch / L"a\\b").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((scratch / L"empty").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(scratch / L"a\\b\\c.txt", "c"));
    ASSERT_TRUE(WriteWholeFile(scratch / L"top.txt", "t"));
    const std::vector<std::wstring> items = TreeItems(scratch.path());
    ASSERT_EQ(items.size(), 6u);
    CloseToEveryone(items);

    EXPECT_TRUE(GrantEveryoneAccessToTree(scratch.path() + L"\\"));
    for (const std::wstring& item : items) ExpectOpenedToEveryone(item);

    // Files written after the first pass, as the unpacked payload is, are opened by the second.
    ASSERT_TRUE(WriteWholeFile(scratch / L"a\\late.txt", "l"));
    CloseToEveryone({scratch / L"a\\late.txt"});
    EXPECT_TRUE(GrantEveryoneAccessToTree(scratch.path() + L"\\"));
    for (const std::wstring& item : TreeItems(scratch.path())) ExpectOpenedToEveryone(item);
}

TEST(GrantEveryoneAccessToTree, ReachesItemsBeyondMaxPath) {
    ScratchFolder scratch(L"grant-long");
    std::wstring deep = L"\\\\?\\" + scratch.path();
    for (int level = 0; level < 6; ++level) {
        deep += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + level));
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    const std::wstring farFile = deep + L"\\far.txt";
    ASSERT_GT(farFile.size(), static_cast<size_t>(MAX_PATH) + 4);
    ASSERT_TRUE(WriteWholeFile(farFile, "f"));
    CloseToEveryone({deep, farFile});

    EXPECT_TRUE(GrantEveryoneAccessToTree(scratch.path() + L"\\"));
    ExpectOpenedToEveryone(deep);
    ExpectOpenedToEveryone(farFile);
    RemoveTree(L"\\\\?\\" + scratch.path() + L"\\" + std::wstring(60, L'a'));
}

TEST(GrantEveryoneAccessToTree, NeitherChangesNorEntersLinks) {
    ScratchFolder scratch(L"grant-link");
    ScratchFolder outside(L"grant-link-target");
    ASSERT_TRUE(WriteWholeFile(outside / L"foreign.txt", "f"));
    CloseToEveryone({outside.path(), outside / L"foreign.txt"});
    const std::optional<AccessList> before = ReadFileAccessList(outside / L"foreign.txt");
    const std::optional<AccessList> folderBefore = ReadFileAccessList(outside.path());
    ASSERT_TRUE(before && folderBefore);
    if (!CreateSymbolicLinkW((scratch / L"link").c_str(), outside.path().c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        GTEST_SKIP() << "no directory links on this system (error " << GetLastError() << ")";
    }
    const DWORD attributes = GetFileAttributesW((scratch / L"link").c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        GTEST_SKIP() << "links on this system do not show as reparse points";
    }

    EXPECT_TRUE(GrantEveryoneAccessToTree(scratch.path() + L"\\"));
    EXPECT_EQ(ReadFileAccessList(outside / L"foreign.txt")->entries, before->entries);
    EXPECT_EQ(ReadFileAccessList(outside.path())->entries, folderBefore->entries);
    RemoveDirectoryW((scratch / L"link").c_str());
}

// A second name of a file outside the tree (a hard link a user made in a folder open to them)
// shares that file's access list: changing it would change the outside file's.
TEST(GrantEveryoneAccessToTree, LeavesFilesWithAnotherNameAsTheyAre) {
    ScratchFolder scratch(L"grant-hard-link");
    ScratchFolder outside(L"grant-hard-link-target");
    ASSERT_TRUE(WriteWholeFile(outside / L"system.dll", "s"));
    CloseToEveryone({outside / L"system.dll"});
    const std::optional<AccessList> before = ReadFileAccessList(outside / L"system.dll");
    ASSERT_TRUE(before);
    if (!CreateHardLinkW((scratch / L"planted.dll").c_str(), (outside / L"system.dll").c_str(), nullptr)) {
        GTEST_SKIP() << "no hard links on this system (error " << GetLastError() << ")";
    }
    ASSERT_TRUE(WriteWholeFile(scratch / L"own.txt", "o"));

    EXPECT_TRUE(GrantEveryoneAccessToTree(scratch.path()));
    EXPECT_EQ(ReadFileAccessList(outside / L"system.dll")->entries, before->entries);
    ExpectOpenedToEveryone(scratch / L"own.txt");
}

TEST(GrantEveryoneAccessToTree, FailsForAMissingFolderOrAFile) {
    ScratchFolder scratch(L"grant-missing");
    ASSERT_TRUE(WriteWholeFile(scratch / L"file.txt", "f"));
    EXPECT_FALSE(GrantEveryoneAccessToTree(scratch / L"absent"));
    EXPECT_FALSE(GrantEveryoneAccessToTree(scratch / L"file.txt"));
}

// What an earlier install opened to everyone is taken back for the time of an install: only
// administrators and the system may use any item, and nothing is inherited from above.
TEST(CloseTreeToAdministrators, LeavesEveryItemToAdministratorsAndTheSystemOnly) {
    ScratchFolder scratch(L"close-tree");
    ASSERT_TRUE(CreateDirectoryW((scratch / L"a").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((scratch / L"a\\b").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(scratch / L"a\\b\\c.dll", "c"));
    ASSERT_TRUE(WriteWholeFile(scratch / L"top.exe", "t"));
    CloseToEveryone({scratch.path()});
    EXPECT_FALSE(IsOpenToOrdinaryUsers(scratch.path()));
    ASSERT_TRUE(GrantEveryoneAccessToTree(scratch.path()));
    EXPECT_TRUE(IsOpenToOrdinaryUsers(scratch.path()));
    ASSERT_TRUE(SetFileAttributesW((scratch / L"top.exe").c_str(), FILE_ATTRIBUTE_READONLY));
    std::map<std::wstring, std::optional<AccessList>> opened;
    for (const std::wstring& item : TreeItems(scratch.path())) opened[item] = ReadFileAccessList(item);

    TreeAccessLists before;
    EXPECT_TRUE(CloseTreeToAdministrators(scratch.path(), before));
    EXPECT_EQ(before.size(), 5u);
    EXPECT_TRUE(before.contains(L"") && before.contains(L"a\\b\\c.dll"));
    EXPECT_FALSE(IsOpenToOrdinaryUsers(scratch.path()));
    // Wine keeps a file's list as its Unix mode and reads back the installing administrator in
    // place of the Administrators group; what both show is the system's full access and no right
    // to change anything for any group of ordinary users.
    const AccessEntry systemFullAccess{ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, L"S-1-5-18"};
    for (const std::wstring& item : TreeItems(scratch.path())) {
        SCOPED_TRACE(testing::PrintToString(item));
        const std::optional<AccessList> list = ReadFileAccessList(item);
        ASSERT_TRUE(list && list->present);
        EXPECT_EQ(OrdinaryUsersAllowedToChange(*list), std::vector<std::wstring>{});
        EXPECT_TRUE(std::any_of(list->entries.begin(), list->entries.end(), [&](const AccessEntry& entry) {
            return entry.type == systemFullAccess.type && entry.sid == systemFullAccess.sid &&
                   entry.mask == systemFullAccess.mask && !entry.inherited();
        })) << testing::PrintToString(list->entries);
    }

    // Whatever the system keeps its lists in, a file's read-only attribute is not among them.
    EXPECT_TRUE(GetFileAttributesW((scratch / L"top.exe").c_str()) & FILE_ATTRIBUTE_READONLY);

    // An install undone puts every item back as it was, open to everyone again.
    EXPECT_TRUE(RestoreTreeAccessLists(scratch.path(), before));
    for (const auto& [item, list] : opened) {
        SCOPED_TRACE(testing::PrintToString(item));
        ASSERT_TRUE(list);
        EXPECT_EQ(ReadFileAccessList(item)->entries, list->entries);
    }
    ExpectOpenedToEveryone(scratch / L"a\\b\\c.dll");
}

TEST(EveryoneSid, IsTheGroupTheSystemCallsEveryone) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    wchar_t domain[256];
    DWORD domainSize = 256;
    SID_NAME_USE use;
    ASSERT_TRUE(LookupAccountNameW(nullptr, L"Everyone", sid, &sidSize, domain, &domainSize, &use));
    EXPECT_TRUE(EqualSid(sid, SidPointer(EveryoneSid())));
}

// The take-back of a tree that cannot change some item must say which, so the install can stop
// before anything elevated uses the tree and name it. (Under Wine every item can be opened, so an
// item that refuses is made here by the change itself.)
TEST(ChangeTreeThroughHandles, NamesTheFirstItemItCouldNotChange) {
    ScratchFolder scratch(L"tree-walk-failure");
    ASSERT_TRUE(CreateDirectoryW((scratch / L"data").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(scratch / L"data\\held.bin", "h"));
    ASSERT_TRUE(WriteWholeFile(scratch / L"data\\other.bin", "o"));
    TreeWalkFailure failure;
    const bool changedAll = ChangeTreeThroughHandles(
        scratch.path(), READ_CONTROL,
        [](HANDLE, const std::wstring& relative) {
            if (relative != L"data\\held.bin") return true;
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        },
        &failure);
    EXPECT_FALSE(changedAll);
    EXPECT_EQ(failure.relativePath, L"data\\held.bin");
    EXPECT_EQ(failure.error, static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
}

}  // namespace
