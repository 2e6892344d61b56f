// A program offered at the end of the install starts with the desktop user's rights: through the
// desktop shell, so its parent is the shell's process and its token the shell's, not this one's.
// Documents and the folder browser take the same way.
#include "system/desktop_user_start.h"

#include "system/desktop_folder_pick.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "base/unique_com.h"
#include "base/unique_resource.h"
#include "support/child_process.h"

namespace {

// The running process with id `processId`, or the first named `exeName`.
std::optional<PROCESSENTRY32W> FindProcess(DWORD processId, const wchar_t* exeName) {
    const UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == processId || (exeName != nullptr && _wcsicmp(entry.szExeFile, exeName) == 0)) {
            return entry;
        }
    }
    return std::nullopt;
}

// The probe's process once it runs (up to 10 s).
std::optional<PROCESSENTRY32W> FindProbe() {
    for (int attempt = 0; attempt < 100; ++attempt, Sleep(100)) {
        if (auto probe = FindProcess(0, L"desktop_start_probe.exe")) return probe;
    }
    return std::nullopt;
}

std::optional<TOKEN_ELEVATION_TYPE> ElevationType(HANDLE process) {
    UniqueHandle token;
    if (!OpenProcessToken(process, TOKEN_QUERY, token.put())) return std::nullopt;
    TOKEN_ELEVATION_TYPE type{};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenElevationType, &type, sizeof(type), &size)) return std::nullopt;
    return type;
}

// Under Wine every process, the desktop shell's too, has the same full administrator token, so
// the rights themselves cannot differ there; what shows is who started the program and that its
// token is the shell's kind, not necessarily this process's.
TEST(DesktopUserStart, StartsTheProgramThroughTheDesktopShellWithTheShellsToken) {
    const ComApartmentScope com;
    const bool started = StartAsDesktopUser(BuildBinFolder() + L"desktop_start_probe.exe");
    const std::optional<PROCESSENTRY32W> probe = FindProbe();
    ASSERT_TRUE(probe.has_value()) << "nothing started";
    const UniqueHandle process(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, probe->th32ProcessID));
    EXPECT_TRUE(started);

    const std::optional<PROCESSENTRY32W> parent = FindProcess(probe->th32ParentProcessID, nullptr);
    ASSERT_TRUE(parent.has_value());
    EXPECT_NE(parent->th32ProcessID, GetCurrentProcessId());
    EXPECT_EQ(_wcsicmp(parent->szExeFile, L"explorer.exe"), 0) << "started by " << parent->szExeFile;
    const UniqueHandle shell(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, parent->th32ProcessID));
    EXPECT_EQ(ElevationType(process.get()), ElevationType(shell.get()));
    if (process) {
        TerminateProcess(process.get(), 0);
        WaitForSingleObject(process.get(), 5000);
    }
}

// A thread that cannot reach the desktop shell (it has joined no COM apartment, as when no shell
// runs at all) must not start, open or show anything itself: it would run with the installer's
// rights. Each way in says so instead.
TEST(DesktopUserStart, StartsOpensAndShowsNothingWhereNoDesktopShellAnswers) {
    const struct {
        const char* what;
        std::function<bool()> refused;
    } ways[] = {
        {"a program", [] { return !StartAsDesktopUser(BuildBinFolder() + L"desktop_start_probe.exe"); }},
        {"a document", [] { return !OpenAsDesktopUser(BuildBinFolder() + L"desktop_start_probe.exe"); }},
        {"the folder browser",
         [] { return PickFolderAsDesktopUser(L"quillo test").outcome == DesktopFolderPickOutcome::NoDesktopShell; }},
    };
    for (const auto& way : ways) {
        bool refused = false;
        std::thread([&] { refused = way.refused(); }).join();
        EXPECT_TRUE(refused) << way.what;
    }
    Sleep(1000);
    const std::optional<PROCESSENTRY32W> probe = FindProcess(0, L"desktop_start_probe.exe");
    EXPECT_FALSE(probe.has_value()) << "started by process " << probe->th32ParentProcessID;
    if (probe) {
        const UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, probe->th32ProcessID));
        if (process) TerminateProcess(process.get(), 0);
    }
}

}  // namespace
