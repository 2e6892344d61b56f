/*
 * Checks the text Path keeps for a given spelling and the parts derived from it, joining below a
 * folder, and the comparisons SameTextIgnoringCase, SamePath and IsAtOrBelow on paths that differ
 * in case, trailing separators and slashes.
 */
#include <gtest/gtest.h>

#include "base/path.h"

namespace {

// One input and what Path should report for it: its kept text, its parent's text, its last name,
// its text with a trailing separator, and whether it carries the extended-length prefix.
struct SpellingCase {
    const wchar_t* given;
    const wchar_t* kept;
    const wchar_t* parent;
    const wchar_t* name;
    const wchar_t* withSeparator;
    bool extended;
};

class PathSpellings : public testing::TestWithParam<SpellingCase> {};

// One value per folder whatever separators it was given with; a root keeps the separator that
// makes it a root ("C:" alone is the drive's current folder).
TEST_P(PathSpellings, KeepOneSpelling) {
    const SpellingCase& c = GetParam();
    const Path path(c.given);
    EXPECT_EQ(path.Text(), c.kept);
    EXPECT_EQ(path.Parent().Text(), c.parent);
    EXPECT_EQ(path.Name(), c.name);
    EXPECT_EQ(path.WithTrailingSeparator(), c.withSeparator);
    EXPECT_EQ(path.IsExtendedLength(), c.extended);
}

// Doubled trailing separators are dropped, while a drive root keeps its backslash; the root's
// parent is the bare drive and its name is empty. The extended-length prefix is kept and flagged,
// and a single relative name has an empty parent. WithTrailingSeparator adds one to any non-empty
// text, even a file name, and leaves empty text empty.
INSTANTIATE_TEST_SUITE_P(
    Spellings, PathSpellings,
    testing::Values(
        SpellingCase{L"C:\\Apps\\ZEVudedEdudev", L"C:\\Apps\\ZEVudedEdudev", L"C:\\Apps", L"ZEVudedEdudev",
                     L"C:\\Apps\\ZEVudedEdudev\\", false},
        SpellingCase{L"C:\\Apps\\ZEVudedEdudev\\\\", L"C:\\Apps\\ZEVudedEdudev", L"C:\\Apps", L"ZEVudedEdudev",
                     L"C:\\Apps\\ZEVudedEdudev\\", false},
        SpellingCase{L"C:\\", L"C:\\", L"C:", L"", L"C:\\", false},
        SpellingCase{L"C:\\Apps", L"C:\\Apps", L"C:", L"Apps", L"C:\\Apps\\", false},
        SpellingCase{L"\\\\?\\C:\\长路径\\x", L"\\\\?\\C:\\长路径\\x", L"\\\\?\\C:\\长路径", L"x",
                     L"\\\\?\\C:\\长路径\\x\\", true},
        SpellingCase{L"\\\\?\\C:\\", L"\\\\?\\C:\\", L"\\\\?\\C:", L"", L"\\\\?\\C:\\", true},
        SpellingCase{L"sub\\file.txt", L"sub\\file.txt", L"sub", L"file.txt", L"sub\\file.txt\\", false},
        SpellingCase{L"file.txt", L"file.txt", L"", L"file.txt", L"file.txt\\", false},
        SpellingCase{L"", L"", L"", L"", L"", false}));

TEST(PathJoin, JoinsBelowTheFolderWithOneSeparator) {
    // The folder's trailing separator is not doubled, and the forward slash in the joined part
    // becomes a backslash.
    EXPECT_EQ(Path(L"C:\\Apps\\").Join(L"sub/RecordMain.exe").Text(), L"C:\\Apps\\sub\\RecordMain.exe");
    EXPECT_EQ(Path(L"C:\\").Join(L"Apps").Text(), L"C:\\Apps");
}

struct CompareCase {
    const wchar_t* left;
    const wchar_t* right;
    bool sameText;
    bool samePath;
};

class PathComparison : public testing::TestWithParam<CompareCase> {};

// Names compare as the file system compares them: letter case of any script folds, nothing else.
TEST_P(PathComparison, IgnoresCaseOnly) {
    const CompareCase& c = GetParam();
    EXPECT_EQ(SameTextIgnoringCase(c.left, c.right), c.sameText) << "left " << testing::PrintToString(c.left);
    EXPECT_EQ(SamePath(c.left, c.right), c.samePath);
}

// A trailing separator makes the texts differ but not the paths. A forward slash makes both
// differ, and a name that is a prefix of another matches in neither.
INSTANTIATE_TEST_SUITE_P(
    Pairs, PathComparison,
    testing::Values(CompareCase{L"C:\\Apps", L"c:\\APPS", true, true},
                    CompareCase{L"C:\\Äpfel", L"C:\\äPFEL", true, true},
                    CompareCase{L"C:\\Apps\\", L"C:\\apps", false, true},
                    CompareCase{L"C:\\软件", L"C:\\软件", true, true},
                    CompareCase{L"C:\\Apps", L"C:\\Apps2", false, false},
                    CompareCase{L"C:\\Apps", L"C:\\App", false, false},
                    CompareCase{L"", L"", true, true},
                    CompareCase{L"C:\\Apps", L"C:/Apps", false, false}));

TEST(PathBelow, IsAtOrBelowNeedsAWholeName) {
    // The first argument is the path and the second the folder. An empty folder holds nothing, and
    // C:\Windows2 is not below C:\Windows even though its text starts with it.
    EXPECT_TRUE(IsAtOrBelow(L"C:\\Windows", L"c:\\windows"));
    EXPECT_TRUE(IsAtOrBelow(L"C:\\Windows\\System32", L"C:\\WINDOWS"));
    EXPECT_FALSE(IsAtOrBelow(L"C:\\Windows2", L"C:\\Windows"));
    EXPECT_FALSE(IsAtOrBelow(L"C:\\Windows", L""));
}

}  // namespace
