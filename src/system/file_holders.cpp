/*
 * Lists the processes that the Restart Manager reports as using one file. A RestartManagerSession
 * opens a session and ends it when the lookup returns. The file is registered in the session, the
 * process list is read in up to three sized attempts, and each entry becomes "name (pid N)".
 */
#include "system/file_holders.h"

#include <windows.h>
#include <restartmanager.h>

namespace {

// Ends a Restart Manager session however the lookup leaves.
class RestartManagerSession {
public:
    RestartManagerSession() {
        wchar_t key[CCH_RM_SESSION_KEY + 1] = {};
        // The key is filled in but not kept: the session is only reached through its handle
        // afterwards.
        if (RmStartSession(&handle_, 0, key) != ERROR_SUCCESS) handle_ = kNone;
    }
    ~RestartManagerSession() {
        if (handle_ != kNone) RmEndSession(handle_);
    }
    RestartManagerSession(const RestartManagerSession&) = delete;
    RestartManagerSession& operator=(const RestartManagerSession&) = delete;

    bool usable() const { return handle_ != kNone; }
    DWORD get() const { return handle_; }

private:
    // Marks a session that was never started, so the destructor ends nothing.
    static constexpr DWORD kNone = 0xFFFFFFFF;
    DWORD handle_ = kNone;
};

}  // namespace

std::vector<std::wstring> ProgramsHoldingFile(const std::wstring& path) {
    const RestartManagerSession session;
    if (!session.usable()) return {};
    LPCWSTR files[] = {path.c_str()};
    if (RmRegisterResources(session.get(), 1, files, 0, nullptr, 0, nullptr) != ERROR_SUCCESS) return {};

    // The list can grow between the call that sizes it and the call that fills it: ask again.
    std::vector<RM_PROCESS_INFO> processes;
    for (int attempt = 0; attempt < 3; ++attempt) {
        UINT needed = 0;
        UINT count = static_cast<UINT>(processes.size());
        DWORD reasons = 0;
        // The first pass gives a null array and a count of 0, so it gets ERROR_MORE_DATA and the
        // size needed; the next pass fills the array.
        const DWORD result = RmGetList(session.get(), &needed, &count, processes.empty() ? nullptr : processes.data(), &reasons);
        if (result == ERROR_SUCCESS) {
            processes.resize(count);
            break;
        }
        if (result != ERROR_MORE_DATA) return {};
        processes.resize(needed);
    }

    std::vector<std::wstring> holders;
    for (const RM_PROCESS_INFO& process : processes) {
        // The name is bounded by its array's size, so a name without a terminator is not read
        // past.
        std::wstring name(process.strAppName, wcsnlen(process.strAppName, CCH_RM_MAX_APP_NAME + 1));
        // A nameless process still appears, with its pid.
        if (name.empty()) name = L"?";
        holders.push_back(name + L" (pid " + std::to_wstring(process.Process.dwProcessId) + L")");
    }
    return holders;
}
