#include "system/file_find.h"

#include "system/long_path.h"

namespace {

// The longest path the system accepts at all, long-path prefix included.
constexpr size_t kLongestPattern = 32767 - 1;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The folder part of a full path, with its trailing separator.
std::wstring FolderOf(const std::wstring& fullPath) {
    const size_t lastSeparator = fullPath.find_last_of(L"\\/");
    return lastSeparator == std::wstring::npos ? std::wstring() : fullPath.substr(0, lastSeparator + 1);
}

}  // namespace

bool CFileFindEx::BeginSearch(std::wstring_view pattern) {
    EndSearch();
    const std::wstring searchPattern = pattern.empty() ? std::wstring(L"*.*") : std::wstring(pattern);
    if (searchPattern.size() > kLongestPattern) {
        SetLastError(ERROR_BAD_ARGUMENTS);
        return false;
    }
    search_.reset(FindFirstFileW(searchPattern.c_str(), &next_));
    if (!search_) return false;
    root_ = FolderOf(FullPath(searchPattern));
    if (root_.empty()) {
        EndSearch();
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return true;
}

bool CFileFindEx::NextEntry() {
    if (!search_) return false;
    current_ = next_;
    hasCurrent_ = true;
    if (FindNextFileW(search_.get(), &next_)) return true;
    // The last entry is now current; the system has nothing more, so a further call must not
    // hand the last entry over again.
    search_.reset();
    return false;
}

void CFileFindEx::EndSearch() {
    search_.reset();
    hasCurrent_ = false;
    root_.clear();
}

std::wstring CFileFindEx::EntryName() const { return hasCurrent_ ? std::wstring(current_.cFileName) : std::wstring(); }

std::wstring CFileFindEx::EntryPath() const {
    std::wstring path = root_;
    if (!path.empty() && !IsSeparator(path.back())) path += L'\\';
    return path + EntryName();
}

std::wstring CFileFindEx::EntryTitle() const {
    const std::wstring name = EntryName();
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

std::wstring CFileFindEx::EntryUrl() const { return L"file://" + EntryPath(); }

bool CFileFindEx::EntryHasAttributes(DWORD mask) const {
    return hasCurrent_ && (current_.dwFileAttributes & mask) != 0;
}

bool CFileFindEx::IsLinkEntry() const {
    // The system keeps an entry's reparse tag in the find record's first reserved field.
    return EntryHasAttributes(FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(current_.dwReserved0);
}

bool CFileFindEx::IsDotEntry() const {
    if (!EntryHasAttributes(FILE_ATTRIBUTE_DIRECTORY)) return false;
    const std::wstring_view name = current_.cFileName;
    return name == L"." || name == L"..";
}
