#include "payload/move_aside_names.h"

#include <cwctype>

std::wstring MoveAsideName(std::wstring_view base, int attempt) {
    std::wstring name(base);
    name += L".remove";
    if (attempt > 0) name += std::to_wstring(attempt);
    return name;
}

namespace {

std::size_t LastSeparator(std::wstring_view path) {
    const std::size_t backslash = path.rfind(L'\\');
    return backslash != std::wstring_view::npos ? backslash : path.rfind(L'/');
}

std::wstring LowerDrive(std::wstring_view path) {
    std::wstring drive(path.substr(0, path.find(L'\\')));
    for (wchar_t& c : drive) c = static_cast<wchar_t>(std::towlower(c));
    return drive;
}

}  // namespace

std::wstring_view FileNameOf(std::wstring_view path) {
    const std::size_t separator = LastSeparator(path);
    return separator == std::wstring_view::npos ? std::wstring_view{} : path.substr(separator + 1);
}

std::wstring_view FolderOf(std::wstring_view path) {
    const std::size_t separator = LastSeparator(path);
    return separator == std::wstring_view::npos ? path : path.substr(0, separator + 1);
}

bool IsOnSameDrive(std::wstring_view left, std::wstring_view right) { return LowerDrive(left) == LowerDrive(right); }
