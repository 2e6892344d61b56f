/*
 * Checks how command lines become launch options. ParseText splits a whole command line into
 * arguments, each split at "=" into a key and a value, and ReadLaunchOptions picks the silent
 * flag, the folder, the log file and the help request out of those entries. The cases fix the
 * matching rules: a leading "/" or no prefix, lookups that ignore case, "-" and "--" not accepted,
 * the first of two entries answering, and an argument with two "=" dropped.
 */
#include <gtest/gtest.h>

#include "shell/command_line_args.h"

namespace {

// One command line with the silent flag and folder that ReadLaunchOptions must give for it; an
// empty folder means none was taken.
struct LaunchCase {
    const wchar_t* commandLine;
    bool silent;
    const wchar_t* folder;
};

// Each LaunchCase value below runs ReadsModeAndFolder once.
class LaunchOptionsTest : public testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchOptionsTest, ReadsModeAndFolder) {
    const LaunchCase& c = GetParam();
    CommandLineArgs args;
    args.ParseText(c.commandLine);
    const LaunchOptions options = ReadLaunchOptions(args);
    EXPECT_EQ(options.silent, c.silent) << c.commandLine;
    // Streaming the command line names the failing case in the test output.
    EXPECT_EQ(options.silentParentFolder, c.folder) << c.commandLine;
}

// The quoted "/dir=C:\Program Files\Apps" keeps its space because the quotes make it one argument.
// The last case shows that an empty quoted argument leaves the "/silent" that follows it intact.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, LaunchOptionsTest,
    testing::Values(
        LaunchCase{L"setup.exe", false, L""},
        LaunchCase{L"setup.exe /silent", true, L""},
        LaunchCase{L"setup.exe /SILENT", true, L""},
        LaunchCase{L"setup.exe Silent", true, L""},
        LaunchCase{L"setup.exe /silent=1", true, L""},
        LaunchCase{L"setup.exe /silent=0", true, L""},  // the value after "=" does not matter
        LaunchCase{L"setup.exe -silent", false, L""},
        LaunchCase{L"setup.exe --silent", false, L""},
        LaunchCase{L"setup.exe /silent /dir=D:\\Apps", true, L"D:\\Apps"},
        LaunchCase{L"setup.exe /silent /DIR=D:\\Apps", true, L"D:\\Apps"},
        LaunchCase{L"setup.exe /silent dir=D:\\Apps", true, L"D:\\Apps"},
        LaunchCase{L"setup.exe /silent \"/dir=C:\\Program Files\\Apps\"", true, L"C:\\Program Files\\Apps"},
        // The empty "/dir" wins over "dir".
        LaunchCase{L"setup.exe /silent /dir= dir=D:\\Apps", true, L""},
        // A space instead of "=" gives "/dir" no value.
        LaunchCase{L"setup.exe /silent /dir D:\\Apps", true, L""},
        // Three pieces: the folder option is dropped.
        LaunchCase{L"setup.exe /silent /dir=D:\\a=b", true, L""},
        // The first of two wins.
        LaunchCase{L"setup.exe /silent /dir=D:\\A /dir=D:\\B", true, L"D:\\A"},
        // Without "silent" the folder is read but the wizard runs.
        LaunchCase{L"setup.exe /dir=D:\\Apps", false, L"D:\\Apps"},
        LaunchCase{L"setup.exe \"\" /silent", true, L""}));

// One command line with the log file and help request it must give; an empty log file means no
// file was named.
struct LogAndHelpCase {
    const wchar_t* commandLine;
    const wchar_t* logFile;
    bool help;
};

TEST(LaunchOptions, ReadTheLogFileAndTheRequestForHelp) {
    const LogAndHelpCase cases[] = {
        {L"setup.exe /silent", L"", false},
        {L"setup.exe /silent /log=C:\\logs\\a.log", L"C:\\logs\\a.log", false},
        {L"setup.exe /silent \"/LOG=C:\\my logs\\安装.log\"", L"C:\\my logs\\安装.log", false},
        {L"setup.exe log=D:\\a.log", L"D:\\a.log", false},
        // An empty value asks for no particular file: the log goes to the temporary folder.
        {L"setup.exe /silent /log=", L"", false},
        {L"setup.exe /?", L"", true},
        {L"setup.exe /h", L"", true},
        {L"setup.exe /HELP", L"", true},
        {L"setup.exe help", L"", true},
        {L"setup.exe /silent /?", L"", true},
        {L"setup.exe -?", L"", false},
        {L"setup.exe /hel", L"", false},
    };
    // Each case prints its command line on failure, since a plain loop does not name the case the
    // way TEST_P does.
    for (const LogAndHelpCase& c : cases) {
        CommandLineArgs args;
        args.ParseText(c.commandLine);
        const LaunchOptions options = ReadLaunchOptions(args);
        EXPECT_EQ(options.logFile, c.logFile) << c.commandLine;
        EXPECT_EQ(options.showHelp, c.help) << c.commandLine;
    }
}

// Both arguments are kept as separate entries. Get matches without regard to case and answers with
// whichever entry comes first in the stored order, not with the one added first.
TEST(CommandLineArgs, KeysDifferingInCaseAreTwoEntriesAndTheFirstInOrderAnswers) {
    CommandLineArgs args;
    args.AddArgument(L"/dir=lower");
    args.AddArgument(L"/DIR=upper");
    // Upper-case letters sort before lower-case ones.
    EXPECT_EQ(args.Get(L"/dir"), L"upper");
}

// "x=1=2" splits into three pieces, so it gives no "x" entry at all. "plain" has no "=" and is
// still found when looked up as "PLAIN".
TEST(CommandLineArgs, SplitsAtEqualsSigns) {
    CommandLineArgs args;
    args.AddArgument(L"a=");
    args.AddArgument(L"=b");
    args.AddArgument(L"plain");
    args.AddArgument(L"x=1=2");
    args.AddArgument(L"");
    EXPECT_TRUE(args.Has(L"a"));
    EXPECT_EQ(args.Get(L"a"), L"");
    EXPECT_TRUE(args.Has(L""));
    EXPECT_EQ(args.Get(L""), L"b");
    EXPECT_TRUE(args.Has(L"PLAIN"));
    EXPECT_FALSE(args.Has(L"x"));
    // A missing key gives an empty string, the same as a present key with an empty value, so only
    // Has tells the two apart.
    EXPECT_EQ(args.Get(L"missing"), L"");
}

// The folder has 603 characters, more than MAX_PATH (260), so a fixed path buffer anywhere between
// parsing and ReadLaunchOptions would cut it short.
TEST(CommandLineArgs, LongValuesAreKeptWhole) {
    const std::wstring folder = L"C:\\" + std::wstring(600, L'x');
    CommandLineArgs args;
    args.ParseText(L"setup.exe /silent \"/dir=" + folder + L"\"");
    EXPECT_EQ(ReadLaunchOptions(args).silentParentFolder, folder);
}

}  // namespace
