#include <gtest/gtest.h>

#include "frame/command_line.h"

namespace {

// Both programs fold the case of option names one way: ASCII letters only, so no other character
// (a dotless i, a letter with an accent) stands for a letter of an option's name.
TEST(OptionNames, FoldOnlyAsciiLetters) {
    const struct {
        const wchar_t* text;
        const wchar_t* name;
        bool equal;
    } cases[] = {
        {L"/SILENT", L"/silent", true}, {L"Silent", L"silent", true},  {L"/s\u0131lent", L"/silent", false},
        {L"/\u00C4", L"/\u00E4", false}, {L"/silent", L"/silen", false}, {L"", L"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.text, c.name), c.equal) << testing::PrintToString(c.text);
    }
    EXPECT_TRUE(StartsWithIgnoringAsciiCase(L"/FROM=C:\\x", L"/from="));
    EXPECT_FALSE(StartsWithIgnoringAsciiCase(L"/fro", L"/from="));
}

TEST(SplitCommandLine, GivesTheProgramFirstAndEachArgumentWhole) {
    EXPECT_EQ(SplitCommandLine(L"\"C:\\Program Files\\setup.exe\" /silent \"/dir=C:\\a b\""),
              (std::vector<std::wstring>{L"C:\\Program Files\\setup.exe", L"/silent", L"/dir=C:\\a b"}));
}

}  // namespace
