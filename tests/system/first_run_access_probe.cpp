// Stands in for the product's first-run program in a test payload. It appends to its report what
// it saw as it started: a line each, "program:" and "folder:", followed by the groups of ordinary
// users allowed to change the object (nothing when none is); then "started by:" and the name of
// the program that started it, "working in:" and its working folder, and "beside:" with the
// names in its folder a program would load or a test planted. The report is the file named by
// QUILLO_ACCESS_PROBE_REPORT, or, for a start that does not pass this process's environment on
// (through the desktop shell), "probe-report.txt" beside the install folder.
#include <windows.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The groups any ordinary local user belongs to.
constexpr const wchar_t* kOrdinaryUserGroups[] = {L"S-1-1-0", L"S-1-5-32-545", L"S-1-5-11", L"S-1-5-4"};

// Every right that changes a file or a folder, its contents, its list or its owner.
constexpr DWORD kChangeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES |
                                FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

std::wstring Environment(const wchar_t* name) {
    std::wstring value(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

// The ordinary users' groups allowed to change the object at `path`, space-separated; "unreadable"
// when its access list cannot be read.
std::wstring GroupsAllowedToChange(const std::wstring& path) {
    DWORD needed = 0;
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<BYTE> descriptor(needed);
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL list = nullptr;
    if (needed == 0 ||
        !GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) ||
        !GetSecurityDescriptorDacl(descriptor.data(), &present, &list, &defaulted)) {
        return L" unreadable";
    }
    if (!present || list == nullptr) return L" everyone (no access list)";
    std::wstring allowed;
    for (const wchar_t* group : kOrdinaryUserGroups) {
        PSID sid = nullptr;
        if (!ConvertStringSidToSidW(group, &sid)) continue;
        for (DWORD index = 0; index < list->AceCount; ++index) {
            ACE_HEADER* entry = nullptr;
            if (!GetAce(list, index, reinterpret_cast<void**>(&entry)) || entry->AceType != ACCESS_ALLOWED_ACE_TYPE ||
                (entry->AceFlags & INHERIT_ONLY_ACE) != 0) {
                continue;
            }
            const auto* allow = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(entry);
            if ((allow->Mask & kChangeRights) != 0 && EqualSid(const_cast<DWORD*>(&allow->SidStart), sid)) {
                allowed += std::wstring(L" ") + group;
                break;
            }
        }
        LocalFree(sid);
    }
    return allowed;
}

void AppendUtf8(const std::wstring& path, const std::wstring& text) {
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// The file name of the program that started this one; "?" when it cannot be told.
std::wstring ParentName() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return L"?";
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    DWORD parent = 0;
    std::vector<PROCESSENTRY32W> all;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        all.push_back(entry);
        if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
    }
    CloseHandle(snapshot);
    for (const PROCESSENTRY32W& process : all) {
        if (process.th32ProcessID == parent) return process.szExeFile;
    }
    return L"?";
}

// The names in `folder` of the kinds a program loads or follows when they lie beside it (libraries,
// ".local" redirections, manifests) or that a test planted (".bin"), sorted.
std::wstring StrayNames(const std::wstring& folder) {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            for (const wchar_t* kind : {L".dll", L".local", L".manifest", L".bin"}) {
                if (name.ends_with(kind)) found.push_back(name);
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    std::sort(found.begin(), found.end());
    std::wstring names;
    for (const std::wstring& name : found) names += L" " + name;
    return names;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\'));
    std::wstring report = Environment(L"QUILLO_ACCESS_PROBE_REPORT");
    if (report.empty()) report = folder.substr(0, folder.find_last_of(L'\\')) + L"\\probe-report.txt";
    std::wstring workingFolder(32768, L'\0');
    workingFolder.resize(GetCurrentDirectoryW(static_cast<DWORD>(workingFolder.size()), workingFolder.data()));
    while (workingFolder.size() > 3 && workingFolder.back() == L'\\') workingFolder.pop_back();
    AppendUtf8(report, L"program:" + GroupsAllowedToChange(program) + L"\nfolder:" + GroupsAllowedToChange(folder) +
                           L"\nstarted by: " + ParentName() + L"\nworking in: " + workingFolder +
                           L"\nbeside:" + StrayNames(folder) + L"\n");
    return 0;
}
