#include "system/final_path.h"

#include "base/unique_resource.h"
#include "system/long_path.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsMissingError(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// Opens what `path` leads to, following links; folders need backup semantics to be opened at all.
UniqueFileHandle OpenFollowingLinks(const std::wstring& path) {
    return UniqueFileHandle(
        CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

}  // namespace

std::wstring FinalPathOfHandle(HANDLE opened) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(opened, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return {};
        if (length < path.size()) return path.substr(0, length);
        path.assign(length + 1, L'\0');
    }
}

std::optional<std::wstring> TryResolveFinalPath(const std::wstring& path) {
    // The full path resolves "." and ".." the way every later call on the path would.
    const std::wstring extended = ExtendedLengthPath(FullPath(path));
    const std::size_t root = ExtendedRootLength(extended);
    if (root == 0) {
        SetLastError(ERROR_BAD_PATHNAME);
        return std::nullopt;
    }
    // From the whole path up towards the root, to the first prefix that exists.
    std::size_t end = extended.size();
    for (;;) {
        const UniqueFileHandle opened = OpenFollowingLinks(extended.substr(0, end));
        if (opened) {
            std::wstring resolved = FinalPathOfHandle(opened.get());
            if (resolved.empty()) return std::nullopt;
            std::wstring_view rest = std::wstring_view(extended).substr(end);
            if (!resolved.ends_with(L'\\') && !rest.empty() && !rest.starts_with(L'\\')) resolved += L'\\';
            if (resolved.ends_with(L'\\') && rest.starts_with(L'\\')) rest.remove_prefix(1);
            return PlainPath(resolved + std::wstring(rest));
        }
        if (!IsMissingError(GetLastError()) || end <= root) return std::nullopt;
        // The root keeps its separator ("\\?\C:\"); any other prefix ends before one.
        const std::size_t separator = extended.find_last_of(L'\\', end - 1);
        end = separator == std::wstring::npos || separator < root ? root : separator;
    }
}

std::wstring WithLongNames(const std::wstring& path) {
    std::wstring longPath(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetLongPathNameW(path.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
        if (length == 0) return path;
        if (length < longPath.size()) return longPath.substr(0, length);
        longPath.assign(length, L'\0');
    }
}
