#include "reporting/user_data_file.h"

#include <windows.h>

#include <ctime>
#include <string>
#include <vector>

#include "params/product.h"
#include "reporting/install_time.h"
#include "system/file_replacement_write.h"
#include "system/known_folders.h"
#include "system/link_safe_files.h"
#include "system/unicode_profile_file.h"

namespace {

constexpr const wchar_t* kGlobalsSection = L"Globals";
constexpr const wchar_t* kVersionSection = L"Version";
constexpr const wchar_t* kVersionKey = L"ver";

// The key's value, or the empty text; read whole however long it is.
std::wstring ReadProfileString(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
    std::vector<wchar_t> buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetPrivateProfileStringW(section, key, L"", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), file.c_str());
        // A value that filled the buffer may have been cut: read again with more room.
        if (length + 1 < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.assign(buffer.size() * 2, L'\0');
    }
}

void WriteProfileString(const std::wstring& file, const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    WritePrivateProfileStringW(section, key, value.c_str(), file.c_str());
}

std::wstring TodayAsInstallDate(__time64_t now) {
    std::tm local{};
    if (_localtime64_s(&local, &now) != 0) return {};
    return FormatInstallDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

std::wstring ReadUserDataInstallPath(const std::wstring& file) {
    if (file.empty()) return {};
    return ReadProfileString(file, kGlobalsSection, L"InstallPath");
}

void WriteUserDataFile(const UserDataRecord& record) {
    const std::wstring& file = record.file;
    // With no file name the profile functions would fall back to a file in the Windows folder.
    if (file.empty()) return;
    // Made here, not at start-up: nothing is made before the install folder has been decided.
    CreateDirectoriesOnPath(file);
    // In the ANSI code page a folder name the system's code page lacks would come back as question
    // marks, and the next run would no longer find the install.
    PrepareUnicodeProfileFile(file);
    const __time64_t now = _time64(nullptr);
    WriteProfileString(file, kGlobalsSection, L"InstallPath", record.installFolder);
    WriteProfileString(file, kGlobalsSection, L"InstallTime", TodayAsInstallDate(now));
    WriteProfileString(file, kGlobalsSection, L"Spreader", record.encipheredChannelId);
    WriteProfileString(file, kGlobalsSection, L"InstallTimeStamp", FormatInstallTimeStamp(now));
}

void RecordInstalledVersion(const std::wstring& installFolder) {
    // The version that first installed into this folder stays recorded.
    const std::wstring versionFile = VersionFile(installFolder);
    // Never written through a link planted in its place, nor through an install folder that is
    // one (such a folder was refused, and the file would land wherever it leads).
    std::wstring folder = installFolder;
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    if (InspectEntry(folder) == EntryKind::Link || InspectEntry(versionFile) == EntryKind::Link) return;
    if (!ReadProfileString(versionFile, kVersionSection, kVersionKey).empty()) return;
    // The folder may have been open to others: its name may be a second name of another file.
    // What it holds is copied into a new file, the version added there, and the new file takes
    // the name.
    RewriteByNewName(versionFile, [&versionFile](const std::wstring& fresh) {
        if (InspectEntry(versionFile) == EntryKind::File && !CopyFileW(versionFile.c_str(), fresh.c_str(), FALSE)) {
            return false;
        }
        return WritePrivateProfileStringW(kVersionSection, kVersionKey, std::wstring(product::kVersion).c_str(),
                                          fresh.c_str()) != FALSE;
    });
}
