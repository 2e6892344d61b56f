/*
 * Checks ExtendedLengthPath over a table of inputs. Absolute drive paths gain a "\\?\" prefix, and
 * UNC paths become "\\?\UNC\server\share". A path already extended is kept verbatim, with its ".."
 * steps intact. Relative and empty paths come back unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "system/long_path.h"

namespace {

struct LongPathCase {
    const wchar_t* path;
    const wchar_t* extended;
};

class ExtendedLengthPathTest : public testing::TestWithParam<LongPathCase> {};

TEST_P(ExtendedLengthPathTest, GivesThePathTheSystemTakesLiterally) {
    EXPECT_EQ(ExtendedLengthPath(GetParam().path), GetParam().extended);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtendedLengthPathTest,
    testing::Values(LongPathCase{L"C:\\a\\b\\", L"\\\\?\\C:\\a\\b\\"},
                    // Steps and forward slashes are resolved first: the extended form keeps them.
                    LongPathCase{L"C:\\a\\..\\b\\.\\c", L"\\\\?\\C:\\b\\c"}, LongPathCase{L"C:/a/b", L"\\\\?\\C:\\a\\b"},
                    LongPathCase{L"\\\\server\\share\\x\\", L"\\\\?\\UNC\\server\\share\\x\\"},
                    LongPathCase{L"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\a\\..\\b"},
                    LongPathCase{L"relative\\x", L"relative\\x"}, LongPathCase{L"", L""}));

}  // namespace
