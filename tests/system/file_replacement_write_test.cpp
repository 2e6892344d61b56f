// A file rewritten in a folder others can write to is replaced by name, never written through
// a second name (a hard link a user made to a file elsewhere).
#include "system/file_replacement_write.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "reporting/user_data_file.h"
#include "support/scratch_folder.h"

namespace {

bool WriteText(const std::wstring& path, const std::string& text) { return WriteWholeFile(path, text); }

TEST(RewriteByNewName, ReplacesTheNameAndNeverTheContentOfAnotherName) {
    const ScratchFolder folder(L"rewrite-by-name");
    const std::wstring outside = folder / L"system.ini";
    const std::wstring target = folder / L"target.txt";
    const struct {
        const char* what;
        void (*prepare)(const std::wstring& target, const std::wstring& outside);
        bool rewritten;
        std::string outsideAfter;
    } cases[] = {
        {"no file yet", [](const std::wstring&, const std::wstring&) {}, true, "system"},
        {"a file of one name", [](const std::wstring& t, const std::wstring&) { WriteText(t, "old"); }, true, "system"},
        {"a second name of a file elsewhere",
         [](const std::wstring& t, const std::wstring& o) { CreateHardLinkW(t.c_str(), o.c_str(), nullptr); }, true,
         "system"},
        {"a read-only file of one name",
         [](const std::wstring& t, const std::wstring&) {
             WriteText(t, "old");
             SetFileAttributesW(t.c_str(), FILE_ATTRIBUTE_READONLY);
         },
         true, "system"},
        // Clearing its attribute would clear the other file's too.
        {"a read-only second name",
         [](const std::wstring& t, const std::wstring& o) {
             SetFileAttributesW(o.c_str(), FILE_ATTRIBUTE_READONLY);
             CreateHardLinkW(t.c_str(), o.c_str(), nullptr);
         },
         false, "system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetFileAttributesW(outside.c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(target.c_str());
        ASSERT_TRUE(WriteText(outside, "system"));
        c.prepare(target, outside);
        const bool rewritten = RewriteByNewName(target, [](const std::wstring& fresh) { return WriteText(fresh, "new"); });
        EXPECT_EQ(rewritten, c.rewritten);
        EXPECT_EQ(ReadOrEmpty(outside), c.outsideAfter);
        if (c.rewritten) EXPECT_EQ(ReadOrEmpty(target), "new");
        // Nothing of the new file is left beside it.
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileW((target + L".*.new").c_str(), &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE);
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
    SetFileAttributesW(outside.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The version file the install records is such a file: a second name of a file outside leaves
// that file as it was.
TEST(RewriteByNewName, TheVersionFileAsAHardLinkLeavesTheOtherFileAsItWas) {
    const ScratchFolder folder(L"version-hard-link");
    const std::wstring outside = folder / L"win.ini";
    ASSERT_TRUE(WriteText(outside, "[fonts]\r\n"));
    ASSERT_TRUE(CreateDirectoryW((folder / L"ZEVudedEdudev").c_str(), nullptr));
    const std::wstring versionFile = folder / L"ZEVudedEdudev\\ZEVudedEdudevUserVersion.ini";
    ASSERT_TRUE(CreateHardLinkW(versionFile.c_str(), outside.c_str(), nullptr));
    RecordInstalledVersion(folder / L"ZEVudedEdudev");
    EXPECT_EQ(ReadOrEmpty(outside), "[fonts]\r\n");
    wchar_t version[64] = {};
    GetPrivateProfileStringW(L"Version", L"ver", L"", version, 64, versionFile.c_str());
    EXPECT_STRNE(version, L"");
}

}  // namespace
