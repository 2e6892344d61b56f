/*
 * Locates, copies and starts the demo programs built beside the tests, and reads the demo.log file
 * they write into a folder. StartProgram returns only the process handle, which HasExited can
 * poll, while WaitForDemoLog polls ReadDemoLog until enough lines appear or time runs out.
 */
#include "support/demo_programs.h"

#include <windows.h>

#include "support/child_process.h"
#include "support/scratch_folder.h"

std::wstring DemoProgramPath(const std::wstring& name) { return BuildBinFolder() + L"demo-programs\\" + name; }

bool CopyDemoProgram(const std::wstring& name, const std::wstring& folder, const std::wstring& asName) {
    return CopyFileW(DemoProgramPath(name).c_str(), (folder + L"\\" + asName).c_str(), FALSE) != FALSE;
}

UniqueHandle StartProgram(const std::wstring& commandLine) {
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // No handles are inherited and the thread handle is closed at once; an empty handle means the
    // program did not start.
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return UniqueHandle();
    }
    CloseHandle(info.hThread);
    return UniqueHandle(info.hProcess);
}

std::vector<std::string> ReadDemoLog(const std::wstring& folder) {
    std::vector<std::string> lines;
    std::string text;
    if (!ReadWholeFile(folder + L"\\demo.log", text)) return lines;
    size_t start = 0;
    // Only lines ending in CRLF are returned, so a last line still being written is left out until
    // it is finished.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::vector<std::string> WaitForDemoLog(const std::wstring& folder, size_t count, unsigned long timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        std::vector<std::string> lines = ReadDemoLog(folder);
        // At the deadline the lines read so far are returned even if there are fewer than count,
        // so callers must check the size.
        if (lines.size() >= count || GetTickCount64() >= deadline) return lines;
        Sleep(20);
    }
}
