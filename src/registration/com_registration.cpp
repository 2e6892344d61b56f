#include "registration/com_registration.h"

#include <windows.h>

#include "base/path_join.h"
#include "system/known_folders.h"
#include "system/process_control.h"

namespace {

// regsvr32 /s shows nothing and asks nothing; one that runs longer is stuck inside the DLL.
constexpr DWORD kRegistrationWaitMs = 30000;

void RunRegsvr32(const wchar_t* options, const std::wstring& dllPath) {
    const std::wstring folder = GetSystemFolder();
    if (folder.empty()) return;
    const std::wstring tool = JoinPath(folder, L"regsvr32.exe");
    if (GetFileAttributesW(tool.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    // Both paths quoted: either may hold spaces.
    const std::wstring commandLine = QuotedProgramPath(tool) + L" " + options + L" " + QuotedProgramPath(dllPath);
    const StartedProgram regsvr32 = StartCommandLine(commandLine, false, folder);
    if (regsvr32.process) WaitForSingleObject(regsvr32.process.get(), kRegistrationWaitMs);
}

}  // namespace

void RegisterComServer(const std::wstring& dllPath) { RunRegsvr32(L"/s", dllPath); }

void UnregisterComServer(const std::wstring& dllPath) { RunRegsvr32(L"/s /u", dllPath); }
