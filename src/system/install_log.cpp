#include "system/install_log.h"

#include <windows.h>
#include <sddl.h>

#include <cstdio>
#include <vector>

#include "base/path.h"
#include "system/file_write.h"
#include "system/final_path.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"
#include "system/trusted_accounts.h"

namespace {

constexpr unsigned char kUtf8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
// Names tried after the one asked for is taken: "<name>-1<extension>" up to this number.
constexpr unsigned kMaxNameCounter = 99;

// "<folder>\<stem>-<counter><extension>": the counter goes before the file name's extension.
std::wstring CountedName(const std::wstring& path, unsigned counter) {
    const std::size_t lastSeparator = path.find_last_of(L"\\/");
    const std::size_t nameStart = lastSeparator == std::wstring::npos ? 0 : lastSeparator + 1;
    std::size_t extension = path.rfind(L'.');
    if (extension == std::wstring::npos || extension <= nameStart) extension = path.size();
    return path.substr(0, extension) + L"-" + std::to_wstring(counter) + path.substr(extension);
}

// A folder asked for as the log is no place for a file: refused rather than counted past.
bool IsPlainFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// The log's access list: Administrators, SYSTEM and the installing account, nothing inherited
// from a folder others may have opened. Empty when the account cannot be named.
std::wstring LogAccessList() {
    const std::vector<BYTE> self = ProcessUserSid();
    LPWSTR text = nullptr;
    if (self.empty() || !ConvertSidToStringSidW(const_cast<BYTE*>(self.data()), &text)) return {};
    const UniqueLocalMemory owner(text);
    return L"D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FA;;;" + std::wstring(text) + L")";
}

// A file made by this call, never one that was there: whoever may write the folder (the temporary
// folder is the user's, a log folder may be anyone's) could have left a file, or a link to one
// elsewhere, under the name; opening it would write through the link or keep the file's owner.
UniqueFileHandle CreateNewFile(const std::wstring& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring accessList = LogAccessList();
    if (accessList.empty() || !ConvertStringSecurityDescriptorToSecurityDescriptorW(accessList.c_str(), SDDL_REVISION_1,
                                                                                    &descriptor, nullptr)) {
        return {};
    }
    const UniqueLocalMemory descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    return UniqueFileHandle(CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &attributes,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// The folder the log goes in, held open so it cannot be renamed or swapped while the log is made,
// when it is a real folder reached by its own name; invalid otherwise, and `why` says why.
UniqueFileHandle HoldLogFolder(const std::wstring& path, std::wstring& why) {
    std::wstring folder = ParentOf(FullPath(path));
    // A drive's root keeps its separator: "C:" alone means that drive's current folder.
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    UniqueFileHandle held = folder.empty() ? UniqueFileHandle() : HoldRealFolder(ExtendedLengthPath(folder));
    if (!held) {
        why = L"its folder does not exist or is a link";
        return {};
    }
    // A link on the way (a junction among the folders above) leads the held folder elsewhere.
    const std::wstring reached = PlainPath(FinalPathOfHandle(held.get()));
    if (reached.empty() || !SamePath(reached, WithLongNames(folder))) {
        why = L"a link stands on the way to its folder";
        return {};
    }
    return held;
}

bool IsNameClash(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

std::string LocalTimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof(text), "%02u:%02u:%02u.%03u ", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    return text;
}

}  // namespace

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), length, nullptr, nullptr);
    return converted;
}

InstallLog& InstallLog::Get() {
    static InstallLog log;
    return log;
}

bool InstallLog::Open(const std::wstring& path) {
    const std::lock_guard lock(mutex_);
    file_.reset();
    path_.clear();
    refusal_.clear();
    const UniqueFileHandle folder = HoldLogFolder(path, refusal_);
    if (!folder) return false;
    refusal_ = L"it cannot be created";
    for (unsigned counter = 0; counter <= kMaxNameCounter; ++counter) {
        const std::wstring candidate = counter == 0 ? path : CountedName(path, counter);
        UniqueFileHandle file = CreateNewFile(candidate);
        if (!file) {
            // Whatever holds the name (a file, a folder, a link of any kind) is left as it is.
            if (!IsNameClash(GetLastError()) || (counter == 0 && IsPlainFolder(path))) return false;
            continue;
        }
        if (!WriteAll(file.get(), kUtf8ByteOrderMark, sizeof(kUtf8ByteOrderMark))) return false;
        file_ = std::move(file);
        path_ = candidate;
        refusal_.clear();
        return true;
    }
    return false;
}

std::wstring InstallLog::Refusal() const {
    const std::lock_guard lock(mutex_);
    return refusal_;
}

std::wstring InstallLog::Path() const {
    const std::lock_guard lock(mutex_);
    return path_;
}

void InstallLog::Line(std::wstring_view text) {
    const std::lock_guard lock(mutex_);
    WriteLine(text);
}

void InstallLog::TryLine(std::wstring_view text) {
    const std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock.owns_lock()) WriteLine(text);
}

void InstallLog::WriteLine(std::wstring_view text) {
    if (!file_) return;
    // One write per line, straight to the file: nothing is lost when the process is ended, and
    // an install writes only a few dozen lines.
    const std::string line = LocalTimeStamp() + Utf8FromWide(text) + "\r\n";
    if (!WriteAll(file_.get(), line.data(), line.size())) {
        file_.reset();
        path_.clear();
    }
}

void InstallLog::Close() {
    const std::lock_guard lock(mutex_);
    file_.reset();
    path_.clear();
}
