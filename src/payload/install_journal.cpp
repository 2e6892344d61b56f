/*
 * Turns journal records into lines and back. FormatJournalRecord writes a tag, a tab, the path and
 * a line feed. ParseJournal splits text at line feeds and lets ParseLine check each line's tag and
 * the path its action allows, keeping the sound records in order. The three readers below then
 * work on that parsed list.
 */
#include "payload/install_journal.h"

#include <algorithm>
#include <optional>

#include "payload/item_path.h"

namespace {

constexpr wchar_t kSeparator = L'\t';
constexpr wchar_t kEnd = L'\n';

// These are the actions whose path lies below the install folder, so it must pass the item-path
// check.
bool TakesPath(JournalAction action) {
    return action == JournalAction::CreatedFolder || action == JournalAction::Replaced ||
           action == JournalAction::Added || action == JournalAction::RemovedFolder;
}

std::optional<JournalAction> ActionOfTag(wchar_t tag) {
    for (const JournalAction action : {JournalAction::InstallFolder, JournalAction::RunFolders,
                                       JournalAction::CreatedInstallFolder, JournalAction::CreatedFolder,
                                       JournalAction::Replaced, JournalAction::Added, JournalAction::MovedIn,
                                       JournalAction::Written, JournalAction::RemovedFolder,
                                       JournalAction::StagedRecord, JournalAction::StagedUninstaller,
                                       JournalAction::Committed}) {
        if (static_cast<wchar_t>(action) == tag) return action;
    }
    return std::nullopt;
}

// A whole path from a drive's root, each name after it as safe as an item's.
bool IsSafeWholePath(std::wstring_view path) {
    // Needs "X:\" and at least one more character; the rest must come back from
    // TryMakeSafeItemPath unchanged, so a path it would alter is refused.
    if (path.size() < 4 || path[1] != L':' || path[2] != L'\\') return false;
    const std::optional<std::wstring> below = TryMakeSafeItemPath(path.substr(3));
    return below && *below == path.substr(3);
}

// Exactly 16 lowercase hexadecimal digits; a single uppercase digit fails.
bool IsRunName(std::wstring_view name) {
    return name.size() == 16 && name.find_first_not_of(L"0123456789abcdef") == std::wstring_view::npos;
}

std::optional<JournalRecord> ParseLine(std::wstring_view line) {
    // A lone tag, or a tag not followed by a tab, is garbage.
    if (line.size() < 2 || line[1] != kSeparator) return std::nullopt;
    const std::optional<JournalAction> action = ActionOfTag(line[0]);
    if (!action) return std::nullopt;
    const std::wstring_view path = line.substr(2);
    if (*action == JournalAction::Written || *action == JournalAction::InstallFolder) {
        if (!IsSafeWholePath(path)) return std::nullopt;
        return JournalRecord{*action, std::wstring(path)};
    }
    if (*action == JournalAction::RunFolders) {
        if (!IsRunName(path)) return std::nullopt;
        return JournalRecord{*action, std::wstring(path)};
    }
    // Every other action is folder-wide, and any text after its tab makes the line garbage.
    if (!TakesPath(*action)) {
        if (!path.empty()) return std::nullopt;
        return JournalRecord{*action, {}};
    }
    // The same gate as the archive's item names: a journal someone else wrote must not send the
    // rollback anywhere outside the install, backup and staging folders.
    std::optional<std::wstring> safe = TryMakeSafeItemPath(path);
    if (!safe || *safe != path) return std::nullopt;
    return JournalRecord{*action, std::move(*safe)};
}

}  // namespace

// No check is made here: Added with "bin\app.exe" gives "A", a tab, the path and a line feed.
std::wstring FormatJournalRecord(const JournalRecord& record) {
    std::wstring line(1, static_cast<wchar_t>(record.action));
    line += kSeparator;
    line += record.path;
    line += kEnd;
    return line;
}

std::optional<std::vector<JournalRecord>> ParseJournal(std::wstring_view text) {
    std::vector<JournalRecord> records;
    std::size_t lines = 0;
    // Text after the last line feed, a line cut short, is never parsed.
    for (std::size_t end = text.find(kEnd); end != std::wstring_view::npos; end = text.find(kEnd)) {
        // Garbage lines count towards the limit too.
        if (++lines > kMostJournalLines) return std::nullopt;
        std::optional<JournalRecord> record = ParseLine(text.substr(0, end));
        // The install folder is named on the first line or not at all.
        if (record && (record->action != JournalAction::InstallFolder || lines == 1)) records.push_back(std::move(*record));
        text.remove_prefix(end + 1);
    }
    return records;
}

std::wstring JournalInstallFolder(const std::vector<JournalRecord>& records) {
    if (records.empty() || records.front().action != JournalAction::InstallFolder) return {};
    return records.front().path;
}

// Searched from the end, so a later run-folders record outranks an earlier one.
std::wstring JournalRunName(const std::vector<JournalRecord>& records) {
    const auto last = std::find_if(records.rbegin(), records.rend(),
                                   [](const JournalRecord& record) { return record.action == JournalAction::RunFolders; });
    return last == records.rend() ? std::wstring() : last->path;
}

bool JournalIsCommitted(const std::vector<JournalRecord>& records) {
    return std::any_of(records.begin(), records.end(),
                       [](const JournalRecord& record) { return record.action == JournalAction::Committed; });
}
