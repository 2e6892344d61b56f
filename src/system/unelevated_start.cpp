/*
 * Starts a program without the installer's administrator rights and waits for it within one
 * deadline set at the start. StartUnelevatedAndWait first asks the desktop shell over COM. Since
 * the shell hands back no handle, FindStartedProcess then polls for a new process running the
 * program's image. Where the shell does not start it, StartWithRestrictedToken runs it under
 * TokenWithoutAdministratorRights. Either way, the wait uses only what is left of the time.
 */
#include "system/unelevated_start.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/path.h"
#include "base/unique_com.h"
#include "base/unique_resource.h"
#include "system/desktop_user_start.h"
#include "system/process_control.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shell starts the program on its own and gives back no handle: the new process running
// `program`'s image (one not among `before`), once it shows up before `deadline`.
UniqueHandle FindStartedProcess(const std::wstring& program, const std::vector<unsigned long>& before,
                                Clock::time_point deadline) {
    const std::wstring name = NameOf(program);
    // A do-while, so one scan is made even when the deadline has already passed; after that the
    // scan repeats every 50 ms.
    do {
        for (const unsigned long id : FindProcessIdsByName(name)) {
            if (std::find(before.begin(), before.end(), id) != before.end()) continue;
            UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
            // Ids seen before the start and same-named programs in other folders are both passed
            // over, so only the process just started is returned.
            if (process && SameTextIgnoringCase(ProcessImagePath(process.get()), program)) return process;
        }
        Sleep(50);
    } while (Clock::now() < deadline);
    return {};
}

}  // namespace

UniqueHandle TokenWithoutAdministratorRights() {
    UniqueHandle own;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY, own.put())) {
        return {};
    }
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof(administrators);
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size)) return {};
    // Attributes of 0 in the list of identifiers to disable make Administrators a deny-only group
    // in the new token.
    SID_AND_ATTRIBUTES denyOnly{administrators, 0};
    UniqueHandle restricted;
    if (!CreateRestrictedToken(own.get(), DISABLE_MAX_PRIVILEGE, 1, &denyOnly, 0, nullptr, 0, nullptr,
                               restricted.put())) {
        return {};
    }
    BYTE medium[SECURITY_MAX_SID_SIZE] = {};
    size = sizeof(medium);
    if (!CreateWellKnownSid(WinMediumLabelSid, nullptr, medium, &size)) return {};
    TOKEN_MANDATORY_LABEL label{{medium, SE_GROUP_INTEGRITY}};
    // The size given covers the identifier the label points to as well as the structure itself.
    if (!SetTokenInformation(restricted.get(), TokenIntegrityLevel, &label, sizeof(label) + GetLengthSid(medium))) {
        return {};
    }
    return restricted;
}

namespace {

UniqueHandle StartWithRestrictedToken(const std::wstring& program, const std::wstring& arguments) {
    const UniqueHandle token = TokenWithoutAdministratorRights();
    if (!token) return {};
    // The program is also passed as the application name, so the image run is exactly program and
    // not whatever a search of the command line finds. The command line goes in as a writable
    // buffer, which CreateProcessAsUserW requires.
    std::wstring commandLine = QuotedProgramPath(program) + (arguments.empty() ? L"" : L" " + arguments);
    const std::wstring folder = ParentOf(program);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessAsUserW(token.get(), program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              folder.c_str(), &startup, &started)) {
        return {};
    }
    const UniqueHandle thread(started.hThread);
    return UniqueHandle(started.hProcess);
}

}  // namespace

UnelevatedStart StartUnelevatedAndWait(const std::wstring& program, const std::wstring& arguments,
                                       std::chrono::milliseconds wait) {
    const Clock::time_point deadline = Clock::now() + wait;
    // The ids are taken before anything starts, so the search afterwards can tell the new process
    // from ones of the same name already running.
    const std::vector<unsigned long> before = FindProcessIdsByName(NameOf(program));
    bool throughShell = false;
    {
        // The shell is asked through COM, which this thread may not have joined yet.
        const ComApartmentScope com;
        throughShell = com.usable() && StartAsDesktopUser(program, arguments, SW_HIDE);
    }
    UniqueHandle process;
    if (throughShell) {
        process = FindStartedProcess(program, before, deadline);
    } else {
        process = StartWithRestrictedToken(program, arguments);
        if (!process) return UnelevatedStart::NotStarted;
    }
    if (process) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A deadline already passed gives a wait of 0, which only checks whether the process has
        // ended.
        WaitForSingleObject(process.get(), static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    }
    // DesktopShell is returned even when no new process was found before the deadline.
    return throughShell ? UnelevatedStart::DesktopShell : UnelevatedStart::RestrictedToken;
}

const wchar_t* UnelevatedStartText(UnelevatedStart start) {
    switch (start) {
        case UnelevatedStart::DesktopShell:
            return L"started through the desktop shell, as the desktop user";
        case UnelevatedStart::RestrictedToken:
            return L"started without administrator rights (no desktop shell answered)";
        case UnelevatedStart::NotStarted:
            break;
    }
    return L"not started: no desktop shell answered and no token without administrator rights could be made";
}
