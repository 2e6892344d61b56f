#include "payload/journal_file.h"

#include <windows.h>

#include "base/unique_resource.h"
#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"

namespace {

// A journal larger than this was not written by a run of ours (a product has far fewer items, and
// reading it stays quick).
constexpr LONGLONG kLargestJournal = LONGLONG{64} << 20;

}  // namespace

std::optional<std::wstring> ReadJournalText(const std::wstring& path) {
    if (InspectEntry(path) != EntryKind::File) return std::nullopt;
    const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > kLargestJournal) return std::nullopt;
    std::wstring text(static_cast<std::size_t>(size.QuadPart) / sizeof(wchar_t), L'\0');
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (wanted != 0 && !ReadFile(file.get(), text.data(), wanted, &read, nullptr)) return std::nullopt;
    text.resize(read / sizeof(wchar_t));
    return text;
}

void SetAsideWithReason(const std::wstring& journal, const std::wstring& reason) {
    const std::wstring aside = SetAside(ExtendedLengthPath(journal));
    InstallLog::Get().Line(L"set aside the journal " + journal + (aside.empty() ? L"" : L" as " + PlainPath(aside)) +
                           L": " + reason);
}
