#include "tree_compare.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/unique_resource.h"
#include "support/scratch_folder.h"

namespace {

FILETIME LastWriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

}  // namespace

void ExpectSameTree(const std::wstring& source, const std::wstring& target) {
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW((source + L"\\*").c_str(), &found));
    ASSERT_TRUE(search.valid()) << testing::PrintToString(source);
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring from = source + L"\\" + name;
        const std::wstring to = target + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            EXPECT_TRUE(IsDirectoryPath(to)) << testing::PrintToString(to);
            ExpectSameTree(from, to);
            continue;
        }
        std::string expected;
        std::string actual;
        ASSERT_TRUE(ReadWholeFile(from, expected));
        ASSERT_TRUE(ReadWholeFile(to, actual)) << testing::PrintToString(to);
        EXPECT_TRUE(actual == expected) << testing::PrintToString(to);
        const FILETIME want = LastWriteTime(from);
        const FILETIME got = LastWriteTime(to);
        EXPECT_EQ(CompareFileTime(&want, &got), 0) << testing::PrintToString(to);
    } while (FindNextFileW(search.get(), &found));
}
