/*
 * Tests TryMakeSafeItemPath, which turns an archive item's name into a relative backslash path
 * below the install folder, or gives an empty result when the name has no such form. SafeItemPath
 * lists names that must be accepted with what they become; UnsafeItemPath lists names that must be
 * refused.
 */
#include "payload/item_path.h"

#include <gtest/gtest.h>

namespace {

// An accepted name and the exact path expected from it.
struct SafeCase {
    const wchar_t* item;
    const wchar_t* safe;
};

class SafeItemPath : public testing::TestWithParam<SafeCase> {};

TEST_P(SafeItemPath, BecomesARelativeBackslashPath) {
    const auto safe = TryMakeSafeItemPath(GetParam().item);
    // PrintToString escapes the name, so unprintable characters stay readable in the failure
    // output.
    ASSERT_TRUE(safe.has_value()) << testing::PrintToString(std::wstring(GetParam().item));
    EXPECT_EQ(*safe, GetParam().safe);
}

// Forward slashes and the U+F05C character become backslashes, and a trailing separator is
// dropped. Dots and device names are refused only as a whole component or before an extension, so
// ..file, COM10 and CONSOLE.txt pass unchanged.
INSTANTIATE_TEST_SUITE_P(Names, SafeItemPath,
                         testing::Values(SafeCase{L"readme.txt", L"readme.txt"},
                                         SafeCase{L"data\\nested\\deep.txt", L"data\\nested\\deep.txt"},
                                         SafeCase{L"data/nested/deep.txt", L"data\\nested\\deep.txt"},
                                         // The library's stand-in for a backslash stored in a name.
                                         SafeCase{L"data\xF05C" L"deep.txt", L"data\\deep.txt"},
                                         SafeCase{L"folder\\", L"folder"},
                                         SafeCase{L"..file", L"..file"},
                                         SafeCase{L"file..txt", L"file..txt"},
                                         SafeCase{L".hidden", L".hidden"},
                                         SafeCase{L"CONSOLE.txt", L"CONSOLE.txt"},
                                         SafeCase{L"COM10", L"COM10"},
                                         SafeCase{L"中文名.txt", L"中文名.txt"},
                                         SafeCase{L"[Content]", L"[Content]"}));

class UnsafeItemPath : public testing::TestWithParam<const wchar_t*> {};

TEST_P(UnsafeItemPath, HasNoSafeForm) {
    EXPECT_FALSE(TryMakeSafeItemPath(GetParam()).has_value()) << testing::PrintToString(std::wstring(GetParam()));
}

// Refused: empty, dot and dot-dot components; rooted, drive, drive-relative, UNC and device paths;
// stream colons; device names even with an extension, a trailing space or a superscript digit;
// doubled separators; names ending in a dot or space; and wildcard, pipe and control characters.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeItemPath,
                         testing::Values(L"", L"..", L".", L"..\\escape.txt", L"../escape.txt",
                                         L"..\xF05C" L"escape.txt", L"data\\..\\..\\escape.txt", L"data/./x",
                                         L"\\escape.txt", L"/escape.txt", L"C:\\escape.txt", L"C:escape.txt",
                                         L"c:/escape.txt", L"\\\\server\\share\\escape.txt",
                                         L"//server/share/escape.txt", L"\\\\?\\C:\\escape.txt",
                                         L"\\\\.\\PhysicalDrive0", L"zero.txt:escape", L"zero.txt::$DATA", L"NUL",
                                         L"nul.txt", L"data\\CON", L"Con .txt", L"AUX", L"PRN.log", L"COM1",
                                         L"lpt9.txt", L"COM\u00B9", L"CONIN$", L"a\\\\b", L"trailing. ", L"dots...",
                                         L".. ", L"a\\.. \\b", L"wild*card", L"what?", L"pipe|name",
                                         L"new\nline"));

}  // namespace
