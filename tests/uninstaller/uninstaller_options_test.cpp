/*
 * Tests the uninstaller's command-line handling both ways. ReadUninstallerOptions turns the
 * argument list into the silent flag, the folder a copy was started from, any handed-over handles
 * and the arguments to pass on. CommandLineFor builds the line a copy is started with, and the
 * system's own parser must split that line back into the same arguments.
 */
#include "uninstaller/uninstaller_options.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One row pairs the arguments given with the fields expected; handOver defaults to none, so rows
// that omit it expect no handles.
struct OptionsCase {
    const char* name;
    std::vector<std::wstring> arguments;
    bool silent;
    std::wstring startedFrom;
    std::vector<std::wstring> passedOn;
    std::optional<HandOverHandles> handOver = std::nullopt;
};

TEST(UninstallerOptions, ReadsSilentAndTheCopysMarker) {
    // Traced through the rows: silent matches with any letter case, as "/silent" or as a bare
    // "silent=" word whatever its value, but not as "/silently" or "-silent". "/from=" and
    // "/handover=" are never passed on, even when empty or unreadable, and only the first of each
    // counts. Handles need two non-zero decimal numbers; otherwise there are none, and a later
    // valid "/handover=" is not used.
    const OptionsCase cases[] = {
        {"nothing", {}, false, L"", {}},
        {"slash and letter case", {L"/SILENT"}, true, L"", {L"/SILENT"}},
        {"bare word with a value", {L"silent=0"}, true, L"", {L"silent=0"}},
        {"longer word is not the option", {L"/silently"}, false, L"", {L"/silently"}},
        {"dash is not an option", {L"-silent"}, false, L"", {L"-silent"}},
        {"marker kept out of what is passed on",
         {L"/silent", L"/from=C:\\Program Files (x86)\\ZEVudedEdudev"},
         true,
         L"C:\\Program Files (x86)\\ZEVudedEdudev",
         {L"/silent"}},
        {"first marker counts", {L"/FROM=C:\\a", L"/from=C:\\b"}, false, L"C:\\a", {}},
        {"empty marker marks nothing", {L"/from="}, false, L"", {}},
        {"hand-over handles kept out", {L"/handover=108,112", L"/silent"}, true, L"", {L"/silent"}, HandOverHandles{108, 112}},
        {"hand-over needs two handles", {L"/handover=108"}, false, L"", {}},
        {"zero is no handle", {L"/handover=0,112"}, false, L"", {}},
        {"hand-over handles are decimal", {L"/handover=0x6c,112"}, false, L"", {}},
        {"first hand-over counts even unread", {L"/handover=x,1", L"/handover=4,8"}, false, L"", {}},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UninstallerOptions options = ReadUninstallerOptions(c.arguments);
        EXPECT_EQ(options.silent, c.silent);
        EXPECT_EQ(options.startedFrom, c.startedFrom);
        EXPECT_EQ(options.passedOn, c.passedOn);
        EXPECT_EQ(options.handOver, c.handOver);
    }
}

// The system splits the copy's command line back into exactly the arguments it was given.
TEST(UninstallerOptions, CommandLineSplitsBackIntoTheSameArguments) {
    // Each argument tests a quoting rule: an empty one, trailing backslashes before the closing
    // quote, embedded and already-escaped quotes, a tab and non-ASCII text.
    const std::vector<std::wstring> arguments = {
        L"/silent",
        L"/from=C:\\Program Files (x86)\\ZEVudedEdudev",
        L"",
        L"ends in a backslash\\",
        L"C:\\trailing\\\\",
        L"say \"hi\"",
        L"\\\"already escaped\\\"",
        L"tab\there",
        L"卸载 数据",
    };
    const std::wstring program = L"C:\\ProgramData\\ZEVudedEdudev Setup\\uninstall-0123\\Unstall.exe";
    const std::wstring line = CommandLineFor(program, arguments);
    int count = 0;
    // The array from CommandLineToArgvW is copied into strings before LocalFree releases it.
    LPWSTR* split = CommandLineToArgvW(line.c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::wstring> parsed(split, split + count);
    LocalFree(split);
    // The parser's first element is the program path itself, hence one more than the arguments
    // given.
    ASSERT_EQ(parsed.size(), arguments.size() + 1) << line;
    EXPECT_EQ(parsed[0], program);
    EXPECT_EQ(std::vector<std::wstring>(parsed.begin() + 1, parsed.end()), arguments) << line;
}

}  // namespace
