/*
 * Tests how CFileFindEx steps through a search. BeginSearch opens the search and reports whether
 * anything matched, but makes no entry current. Each NextEntry makes the next match current and
 * returns whether another follows, so a loop reads the entry after the step and ends once the last
 * has been read. The tests also check the paths, URL and title derived from the current entry, and
 * failures on a missing folder or an over-long pattern.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "support/scratch_folder.h"
#include "system/file_find.h"

namespace {

// Every entry the search makes current, with how often it was current.
std::map<std::wstring, int> EntriesOf(const std::wstring& pattern) {
    std::map<std::wstring, int> seen;
    CFileFindEx find;
    for (bool more = find.BeginSearch(pattern); more;) {
        // Reading after the step is what counts the last match exactly once: the final NextEntry
        // returns false yet still makes that match current.
        more = find.NextEntry();
        ++seen[find.EntryName()];
    }
    return seen;
}

TEST(CFileFindEx, MakesEveryEntryCurrentExactlyOnce) {
    ScratchFolder scratch(L"find-entries");
    ASSERT_TRUE(WriteWholeFile(scratch / L"x", "1"));
    ASSERT_TRUE(WriteWholeFile(scratch / L"y", "2"));
    // The pattern *.* also matches "." and "..", so four entries are expected for two files.
    const std::map<std::wstring, int> expected{{L".", 1}, {L"..", 1}, {L"x", 1}, {L"y", 1}};
    EXPECT_EQ(EntriesOf(scratch / L"*.*"), expected);
}

TEST(CFileFindEx, ASingleMatchIsCurrentAfterTheFirstStep) {
    ScratchFolder scratch(L"find-single");
    ASSERT_TRUE(WriteWholeFile(scratch / L"only.txt", "1"));
    CFileFindEx find;
    ASSERT_TRUE(find.BeginSearch(scratch / L"only.txt"));
    EXPECT_EQ(find.EntryName(), L"") << "nothing is current before the first step";
    // With a single match, the first step already returns false, since nothing follows it.
    EXPECT_FALSE(find.NextEntry());
    EXPECT_EQ(find.EntryName(), L"only.txt");
    EXPECT_FALSE(find.NextEntry());
    EXPECT_EQ(find.EntryName(), L"only.txt") << "the last entry stays current";
    EXPECT_EQ(find.EntryPath(), scratch / L"only.txt");
}

TEST(CFileFindEx, AMissingFolderFailsWithTheSystemsError) {
    ScratchFolder scratch(L"find-missing");
    CFileFindEx find;
    EXPECT_FALSE(find.BeginSearch(scratch / L"absent\\*.*"));
    // The error is read straight after BeginSearch so that no later call can overwrite it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(find.NextEntry());
    EXPECT_EQ(find.RootFolder(), L"");
}

TEST(CFileFindEx, RefusesAPatternLongerThanAnyPath) {
    CFileFindEx find;
    SetLastError(0);
    // The pattern is 3 + 32800 = 32803 characters, more than the 32767 an extended path can hold.
    EXPECT_FALSE(find.BeginSearch(L"C:\\" + std::wstring(32800, L'a')));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
}

TEST(CFileFindEx, ReachesFoldersBeyondMaxPathWithTheLongPathPrefix) {
    ScratchFolder scratch(L"find-long");
    std::wstring deep = L"\\\\?\\" + scratch.path();
    for (int level = 0; level < 6; ++level) {
        deep += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + level));
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    ASSERT_GT(deep.size(), static_cast<size_t>(MAX_PATH));
    const HANDLE file = CreateFileW((deep + L"\\far.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    CFileFindEx find;
    ASSERT_TRUE(find.BeginSearch(deep + L"\\*.txt"));
    find.NextEntry();
    EXPECT_EQ(find.EntryName(), L"far.txt");
    EXPECT_EQ(find.EntryPath(), deep + L"\\far.txt");
    find.EndSearch();
    // The deep tree is removed from its top level, named with the long-path prefix.
    RemoveTree(L"\\\\?\\" + scratch.path() + L"\\" + std::wstring(60, L'a'));
}

TEST(CFileFindEx, NamesThePathsOfItsEntries) {
    ScratchFolder scratch(L"find-paths");
    ASSERT_TRUE(WriteWholeFile(scratch / L"report.final.txt", "1"));
    CFileFindEx find;
    ASSERT_TRUE(find.BeginSearch(scratch / L"report*"));
    find.NextEntry();
    EXPECT_EQ(find.RootFolder(), scratch.path() + L"\\");
    EXPECT_EQ(find.EntryPath(), scratch / L"report.final.txt");
    EXPECT_EQ(find.EntryUrl(), L"file://" + (scratch / L"report.final.txt"));
    // Only the last extension is dropped, so "report.final.txt" gives "report.final".
    EXPECT_EQ(find.EntryTitle(), L"report.final");
}

TEST(CFileFindEx, OnlyTheFoldersDotAndDotDotAreDotEntries) {
    ScratchFolder scratch(L"find-dots");
    // Names that merely begin with dots, a folder ".x" and a file "..y", must not count as dot
    // entries.
    ASSERT_TRUE(CreateDirectoryW((scratch / L".x").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(scratch / L"..y", "1"));
    std::map<std::wstring, bool> dotEntry;
    CFileFindEx find;
    for (bool more = find.BeginSearch(scratch / L"*"); more;) {
        more = find.NextEntry();
        dotEntry[find.EntryName()] = find.IsDotEntry();
    }
    const std::map<std::wstring, bool> expected{{L".", true}, {L"..", true}, {L".x", false}, {L"..y", false}};
    EXPECT_EQ(dotEntry, expected);
}

}  // namespace
