/*
 * Checks JoinPath on pairs of pieces, including empty pieces, a bare drive and either kind of
 * slash.
 */
#include <gtest/gtest.h>

#include "base/path_join.h"

namespace {

struct JoinCase {
    const wchar_t* left;
    const wchar_t* right;
    const wchar_t* joined;
};

class JoinPathTest : public testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, JoinsWithOneSeparator) {
    EXPECT_EQ(JoinPath(GetParam().left, GetParam().right), GetParam().joined);
}

// A bare drive such as C: is joined with no separator. Forward slashes in the right piece become
// backslashes, and a left piece's own trailing slash is kept as given. A separator at the start of
// the right piece stands in for the one the join would add. An empty piece yields the other piece,
// with its slashes converted.
INSTANTIATE_TEST_SUITE_P(Pieces, JoinPathTest,
                         testing::Values(JoinCase{L"C:", L"x", L"C:x"}, JoinCase{L"a\\", L"b/c", L"a\\b\\c"},
                                         JoinCase{L"", L"b/c", L"b\\c"}, JoinCase{L"a", L"", L"a"},
                                         JoinCase{L"a", L"b", L"a\\b"}, JoinCase{L"a/", L"b", L"a/b"},
                                         JoinCase{L"a", L"\\b", L"a\\b"}, JoinCase{L"a", L"/b", L"a\\b"},
                                         JoinCase{L"a\\", L"\\b", L"a\\\\b"}, JoinCase{L"", L"", L""},
                                         JoinCase{L"C:\\Program Files (x86)", L"ZEVudedEdudev",
                                                  L"C:\\Program Files (x86)\\ZEVudedEdudev"}));

}  // namespace
