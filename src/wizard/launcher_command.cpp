#include "wizard/launcher_command.h"

#include "params/product.h"
#include "system/path_join.h"

std::wstring LauncherPath(const std::wstring& installPath) {
    return JoinPath(installPath, std::wstring(product::kLauncherProgram));
}

// A Windows path cannot contain a double quote, so wrapping it is all the quoting it needs.
std::wstring QuotedProgramCommandLine(const std::wstring& programPath) { return L"\"" + programPath + L"\""; }
