// Registered by a test as the handler of web addresses: appends one line to the file its first
// argument names, "<address>\t<parent program>\t<parent process id>", telling what it was asked to
// open and who started it, and ends.
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <string>

namespace {

// The parent's process id and program name, when the system still lists them.
std::wstring ParentOf(DWORD processId) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return L"?\t0";
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    DWORD parentId = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == processId) parentId = entry.th32ParentProcessID;
    }
    std::wstring parentName = L"?";
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == parentId) parentName = entry.szExeFile;
    }
    CloseHandle(snapshot);
    return parentName + L"\t" + std::to_wstring(parentId);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count < 3) return 2;
    const std::wstring line = std::wstring(args[2]) + L"\t" + ParentOf(GetCurrentProcessId()) + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(), size, nullptr, nullptr);
    const HANDLE record = CreateFileW(args[1], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (record == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(record, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(record);
    return 0;
}
