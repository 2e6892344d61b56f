#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/access_list.h"
#include "support/scratch_folder.h"
#include "system/permissions.h"

namespace {

TEST(GrantEveryoneFullAccess, FailsForAMissingObjectAndSaysSo) {
    ScratchFolder scratch(L"grant-missing");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(GrantEveryoneFullAccess(scratch / L"absent.txt", EveryoneSid()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "GetFileSecurity() failed. Error 2\n");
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

// The install passes over the files it opened as it unpacked them: those named, and every file
// below a folder named (names compared as the file system does, without regard to case).
// Folders are opened all the same, those named too.
TEST(GrantEveryoneAccessToTree, PassesOverFilesAlreadyOpenedButOpensEveryFolder) {
    ScratchFolder scratch(L"grant-passed-over");
    for (const wchar_t* folder : {L"moved", L"moved\\sub", L"kept"}) {
        ASSERT_TRUE(CreateDirectoryW((scratch / folder).c_str(), nullptr));
    }
    for (const wchar_t* file : {L"moved\\sub\\f.txt", L"moved\\g.txt", L"single.txt", L"other.txt", L"kept\\h.txt"}) {
        ASSERT_TRUE(WriteWholeFile(scratch / file, "x"));
    }
    CloseToEveryone(TreeItems(scratch.path()));

    EXPECT_TRUE(GrantEveryoneAccessToTree(scratch.path() + L"\\", {L"MOVED", L"Single.txt"}));
    for (const wchar_t* opened : {L"moved", L"moved\\sub", L"kept", L"other.txt", L"kept\\h.txt"}) {
        ExpectOpenedToEveryone(scratch / opened);
    }
    ExpectOpenedToEveryone(scratch.path());
    for (const wchar_t* passedOver : {L"moved\\sub\\f.txt", L"moved\\g.txt", L"single.txt"}) {
        const std::optional<AccessList> list = ReadFileAccessList(scratch / passedOver);
        ASSERT_TRUE(list);
        EXPECT_FALSE(AllowsEveryoneFullAccess(*list)) << testing::PrintToString(std::wstring(passedOver));
    }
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

TEST(EveryoneSid, IsTheGroupTheSystemCallsEveryone) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof(sid);
    wchar_t domain[256];
    DWORD domainSize = 256;
    SID_NAME_USE use;
    ASSERT_TRUE(LookupAccountNameW(nullptr, L"Everyone", sid, &sidSize, domain, &domainSize, &use));
    EXPECT_TRUE(EqualSid(sid, SidPointer(EveryoneSid())));
}

}  // namespace
