#pragma once

#include <map>
#include <string>

// The command line as key/value pairs. "key=value" gives both, a bare word gives a key with an
// empty value; the first occurrence of a key wins. Lookups ignore ASCII letter case (the rule of
// frame/command_line.h) and walk the
// keys in their stored order, so of two keys differing only in case the one sorting first answers.
class CommandLineArgs {
public:
    // Reads this process's command line, split by the system's rules. Left empty when it cannot be split.
    void Parse();
    // The same for a given command line, the program path first.
    void ParseText(const std::wstring& commandLine);

    void AddArgument(const std::wstring& text);
    bool Has(const std::wstring& key) const;
    std::wstring Get(const std::wstring& key) const;

private:
    const std::wstring* Find(const std::wstring& key) const;

    std::map<std::wstring, std::wstring> entries_;
};

// What the command line asks of this run.
struct LaunchOptions {
    bool silent = false;
    // The folder below which a silent install creates the product folder; empty for the default.
    std::wstring silentParentFolder;
    // Where the install log goes; empty for the temporary folder.
    std::wstring logFile;
    // Show the options and exit codes, and install nothing.
    bool showHelp = false;
};

// "silent" or "/silent" selects the silent install, whatever follows "=". "/dir" gives the folder
// whenever it is present, even empty; plain "dir" is the fallback; "/log" and "log" give the log
// file the same way. "/?", "/h" and "/help" (also without the "/") ask for the help.
LaunchOptions ReadLaunchOptions(const CommandLineArgs& args);
