#include "payload/journal_file.h"

#include <cstdint>
#include <cstring>

#include "system/install_log.h"
#include "system/link_safe_files.h"
#include "system/long_path.h"
#include "system/whole_file.h"

namespace {

// A journal larger than this was not written by a run of ours (a product has far fewer items, and
// reading it stays quick).
constexpr std::uint64_t kLargestJournal = std::uint64_t{64} << 20;

}  // namespace

std::optional<std::wstring> ReadJournalText(const std::wstring& path) {
    const WholeFile file = ReadWholeFile(path, kLargestJournal, WholeFileOpening::PlainFileOnly);
    if (file.problem) return std::nullopt;
    // An odd last byte is half of a unit a write cut short: no text.
    std::wstring text(file.bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), file.bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

void SetAsideWithReason(const std::wstring& journal, const std::wstring& reason) {
    const std::wstring aside = SetAside(ExtendedLengthPath(journal));
    InstallLog::Get().Line(L"set aside the journal " + journal + (aside.empty() ? L"" : L" as " + PlainPath(aside)) +
                           L": " + reason);
}
