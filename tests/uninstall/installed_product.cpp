/*
 * Builds a small installed product by hand for removal tests. The constructor recreates the parent
 * folder, writes the product's files, links, user data file and three values in the 32-bit machine
 * registry view, then fills the record with the same items and writes it to RecordPath. The
 * destructor deletes the parent folder, and RemoveProductTraces clears the links, user data, keys
 * and record outside it. WhatIsThere reads back which recorded items still exist, so a test can
 * compare before and after a removal.
 */
#include "uninstall/installed_product.h"

#include <windows.h>
#include <shlobj.h>

#include "base/unique_resource.h"
#include "payload/setup_records.h"
#include "support/demo_programs.h"
#include "support/registry_reader.h"
#include "support/scratch_folder.h"
#include "support/system_reads.h"
#include "system/known_folders.h"

namespace {

// The product key, its AppInfo subkey and the uninstall entry are shared by the constructor, the
// record and RemoveProductTraces.
const std::wstring kProductKey = L"Software\\ZEVudedEdudev";
const std::wstring kAppInfoKey = L"Software\\ZEVudedEdudev\\AppInfo";
const std::wstring kUninstallEntry = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo屏幕录制";

std::wstring StartMenuFolder() { return ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Quillo屏幕录制"; }
std::wstring UserDataFolderPath() { return GetLocalAppDataPath() + L"\\ZEVudedEdudevUser"; }

}  // namespace

// With an empty name only the key is checked. Otherwise a successful size read counts as the value
// existing, whatever its type or data.
bool MachineValueExists(const std::wstring& key, const std::wstring& name) {
    if (name.empty()) return MachineKeyExists(RegistryView::Bits32, key);
    return ReadMachineValueSize(RegistryView::Bits32, key, name.c_str()).has_value();
}

// RegCreateKeyExW opens the key if it already exists. On failure nothing is written and no error
// is reported. The size counts the terminating null, so "abc" writes 4 characters, 8 bytes.
void WriteMachineValue(const std::wstring& key, const std::wstring& name, const std::wstring& data) {
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &created,
                        nullptr) != ERROR_SUCCESS) {
        return;
    }
    const UniqueRegistryKey owned(created);
    RegSetValueExW(created, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void DeleteMachineKey(const std::wstring& key) { DeleteMachineKeyTree(RegistryView::Bits32, key); }

// Static, so RemoveProductTraces can delete the record without an instance.
std::wstring InstalledProduct::RecordPath() { return SetupRecords::Hold().Folder() + L"\\install.record"; }

// Removing the tree first clears what an earlier run left. Folders are made parent before child,
// since CreateDirectoryW makes one level at a time.
InstalledProduct::InstalledProduct(const std::wstring& parent) : parent_(parent), folder_(parent + L"\\ZEVudedEdudev") {
    RemoveTree(parent_);
    CreateDirectoryW(parent_.c_str(), nullptr);
    CreateDirectoryW(folder_.c_str(), nullptr);
    CreateDirectoryW((folder_ + L"\\数据").c_str(), nullptr);
    CreateDirectoryW((folder_ + L"\\数据\\深").c_str(), nullptr);
    CopyDemoProgram(L"Launcher.exe", folder_, L"Launcher.exe");
    WriteWholeFile(folder_ + L"\\数据\\a.dat", "product data");
    WriteWholeFile(folder_ + L"\\数据\\深\\b.dat", "more product data");
    WriteWholeFile(folder_ + L"\\ZEVudedEdudevUserVersion.ini", "[Version]\r\n");
    WriteWholeFile(folder_ + L"\\访问官方网站.url", "[InternetShortcut]\r\n");
    CreateDirectoryW(StartMenuFolder().c_str(), nullptr);
    WriteWholeFile(StartMenuFolder() + L"\\卸载.lnk", "link");
    const std::wstring desktopLink = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Quillo屏幕录制.lnk";
    WriteWholeFile(desktopLink, "link");
    CreateDirectoryW(UserDataFolderPath().c_str(), nullptr);
    WriteWholeFile(UserDataFolderPath() + L"\\ZEVudedEdudevUser.ini", "[Globals]\r\n");
    WriteMachineValue(kProductKey, L"InstallPath", folder_ + L"\\");
    WriteMachineValue(kAppInfoKey, L"AppPath", folder_ + L"\\");
    WriteMachineValue(kUninstallEntry, L"DisplayName", L"Quillo屏幕录制");

    // Files and folders are listed relative to the install folder, while links are full paths.
    // installFolder ends in a backslash like the registry values.
    record_.installFolder = folder_ + L"\\";
    record_.version = L"1.6.2.2111";
    record_.installDate = L"20261213";
    record_.files = {{L"Launcher.exe"}, {L"数据\\a.dat"}, {L"数据\\深\\b.dat"}};
    record_.folders = {L"数据", L"数据\\深"};
    record_.links = {StartMenuFolder() + L"\\卸载.lnk", desktopLink, folder_ + L"\\访问官方网站.url"};
    record_.linkFolders = {StartMenuFolder()};
    record_.keys = {{RecordedHive::LocalMachine32, kProductKey},
                    {RecordedHive::LocalMachine32, kAppInfoKey},
                    {RecordedHive::LocalMachine32, kUninstallEntry}};
    record_.values = {{RecordedHive::LocalMachine32, kProductKey, L"InstallPath", folder_ + L"\\"},
                      {RecordedHive::LocalMachine32, kAppInfoKey, L"AppPath", folder_ + L"\\"},
                      {RecordedHive::LocalMachine32, kUninstallEntry, L"DisplayName", L"Quillo屏幕录制"}};
    record_.versionFile = folder_ + L"\\ZEVudedEdudevUserVersion.ini";
    record_.userDataFile = UserDataFolderPath() + L"\\ZEVudedEdudevUser.ini";
    // Written last, so the record names only what already exists.
    WriteRecord();
}

InstalledProduct::~InstalledProduct() {
    RemoveTree(parent_);
    RemoveProductTraces();
}

void RemoveProductTraces() {
    RemoveTree(StartMenuFolder());
    DeleteFileW((ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\Quillo屏幕录制.lnk").c_str());
    RemoveTree(UserDataFolderPath());
    WIN32_FIND_DATAW found{};
    // Matches names in local app data starting with a dot, the user data folder's name and ".~", a
    // folder a removal set aside. Only the first match is removed.
    const UniqueFindHandle aside(FindFirstFileW((GetLocalAppDataPath() + L"\\.ZEVudedEdudevUser.~*").c_str(), &found));
    if (aside) RemoveTree(GetLocalAppDataPath() + L"\\" + found.cFileName);
    DeleteMachineKey(kAppInfoKey);
    DeleteMachineKey(kProductKey);
    DeleteMachineKey(kUninstallEntry);
    DeleteFileW(InstalledProduct::RecordPath().c_str());
}

void InstalledProduct::WriteRecord() const {
    const std::string text = SerializeInstallRecord(record_);
    WriteWholeFile(RecordPath(), text);
}

// A readable file is listed with its size, so a.dat holding "product data" reads "<path> (12
// bytes)". Any other existing path is listed plainly, folder_ last. Values are listed as key, two
// backslashes and name, and keys by path, all in record order, so two calls compare as vectors.
std::vector<std::wstring> InstalledProduct::WhatIsThere() const {
    std::vector<std::wstring> there;
    std::vector<std::wstring> paths = {record_.versionFile, record_.userDataFile};
    for (const RecordedFile& file : record_.files) paths.push_back(folder_ + L"\\" + file.path);
    for (const std::wstring& folder : record_.folders) paths.push_back(folder_ + L"\\" + folder);
    paths.insert(paths.end(), record_.links.begin(), record_.links.end());
    paths.insert(paths.end(), record_.linkFolders.begin(), record_.linkFolders.end());
    paths.push_back(folder_);
    for (const std::wstring& path : paths) {
        std::string bytes;
        if (IsFilePath(path) && ReadWholeFile(path, bytes)) {
            there.push_back(path + L" (" + std::to_wstring(bytes.size()) + L" bytes)");
        } else if (PathExists(path)) {
            there.push_back(path);
        }
    }
    for (const RecordedValue& value : record_.values) {
        if (MachineValueExists(value.key, value.name)) there.push_back(value.key + L"\\\\" + value.name);
    }
    for (const RecordedKey& key : record_.keys) {
        if (MachineValueExists(key.path)) there.push_back(key.path);
    }
    return there;
}
