/*
 * Parses the text of a removal journal back into records and answers questions about them. Each
 * line ends in a newline and holds tab-separated fields: a one-character action tag, then
 * backslash-escaped fields, where hex carries byte data and a decimal field a value type. Every
 * path is checked before it is accepted, so a journal read from disk cannot point the rollback
 * outside the places a removal works on. A line that fails to parse is skipped; only too many
 * lines fail the whole journal.
 */
#include "uninstall/removal_journal.h"

#include <algorithm>

#include "payload/item_path.h"
#include "payload/transaction_folders.h"

namespace {

constexpr wchar_t kSeparator = L'\t';
constexpr wchar_t kEnd = L'\n';

// Reverses the escaping: a backslash followed by a backslash, t, n or r gives that character, so
// a, backslash, t, b becomes a, tab, b. Any other escape, or a backslash as the last character,
// rejects the field.
std::optional<std::wstring> Unescaped(std::wstring_view field) {
    std::wstring text;
    text.reserve(field.size());
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] != L'\\') {
            text += field[at];
            continue;
        }
        if (++at == field.size()) return std::nullopt;
        switch (field[at]) {
            case L'\\': text += L'\\'; break;
            case L't': text += L'\t'; break;
            case L'n': text += L'\n'; break;
            case L'r': text += L'\r'; break;
            default: return std::nullopt;
        }
    }
    return text;
}

std::vector<std::wstring_view> SplitFields(std::wstring_view line) {
    std::vector<std::wstring_view> fields;
    // A line with k tabs gives k+1 fields; an empty line gives one empty field, which no action
    // tag matches.
    for (std::size_t tab = line.find(kSeparator); tab != std::wstring_view::npos; tab = line.find(kSeparator)) {
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line);
    return fields;
}

// Only lowercase digits pass BytesOfHex and IsRunName: "0a1f" gives bytes 0x0a and 0x1f, while
// "0A1F" is refused.
constexpr std::wstring_view kHexDigits = L"0123456789abcdef";

std::optional<std::vector<std::uint8_t>> BytesOfHex(std::wstring_view text) {
    // An odd length cannot make whole bytes.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < text.size(); at += 2) {
        const std::size_t high = kHexDigits.find(text[at]);
        const std::size_t low = kHexDigits.find(text[at + 1]);
        if (high == std::wstring_view::npos || low == std::wstring_view::npos) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return bytes;
}

std::optional<std::uint32_t> NumberOf(std::wstring_view text) {
    // Ten digits cover the largest 32-bit number, 4294967295, and cannot overflow the 64-bit sum;
    // 4294967296 is refused by the range check below.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t number = 0;
    for (const wchar_t digit : text) {
        if (digit < L'0' || digit > L'9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(digit - L'0');
    }
    if (number > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

std::optional<RecordedHive> HiveOf(std::wstring_view tag) {
    if (tag == L"M") return RecordedHive::LocalMachine32;
    if (tag == L"U") return RecordedHive::CurrentUser;
    return std::nullopt;
}

// A whole path from a drive's root, each name after it as safe as an archive item's.
bool IsSafeWholePath(std::wstring_view path) {
    // Example: C:\P\a passes when the part after "C:\" comes back from TryMakeSafeItemPath
    // unchanged. "C:\" alone is too short, and a path the helper would rewrite is refused.
    if (path.size() < 4 || path[1] != L':' || path[2] != L'\\') return false;
    const std::optional<std::wstring> below = TryMakeSafeItemPath(path.substr(3));
    return below && *below == path.substr(3);
}

bool IsSafeRelativePath(std::wstring_view path) {
    const std::optional<std::wstring> safe = TryMakeSafeItemPath(path);
    return safe && *safe == path;
}

// A registry key path: names separated by single backslashes, none empty.
bool IsKeyPath(std::wstring_view path) {
    return !path.empty() && path.front() != L'\\' && path.back() != L'\\' &&
           path.find(L"\\\\") == std::wstring_view::npos;
}

bool IsRunName(std::wstring_view name) {
    // Exactly 16 lowercase hex digits.
    return name.size() == 16 && name.find_first_not_of(kHexDigits) == std::wstring_view::npos;
}

std::optional<RemovalAction> ActionOfTag(std::wstring_view tag) {
    if (tag.size() != 1) return std::nullopt;
    for (const RemovalAction action :
         {RemovalAction::InstallFolder, RemovalAction::RunFolder, RemovalAction::TidyFolder, RemovalAction::ComServer,
          RemovalAction::File, RemovalAction::Link, RemovalAction::UserData, RemovalAction::Key, RemovalAction::Value,
          RemovalAction::Committed}) {
        // Each action's enumerator value is its tag character.
        if (static_cast<wchar_t>(action) == tag[0]) return action;
    }
    return std::nullopt;
}

// Fields per line, tag included: Committed has only the tag, and Key adds a hive and a key path.
// Value adds a hive, key path, name, type and hex data, and every other action adds one path.
std::size_t FieldCount(RemovalAction action) {
    switch (action) {
        case RemovalAction::Committed: return 1;
        case RemovalAction::Key: return 3;
        case RemovalAction::Value: return 6;
        default: return 2;
    }
}

std::optional<RemovalRecord> ParseLine(std::wstring_view line) {
    const std::vector<std::wstring_view> fields = SplitFields(line);
    const std::optional<RemovalAction> action = ActionOfTag(fields.front());
    // A key's access list came later: an earlier version's key record has none.
    const bool keyWithAccessList = action == RemovalAction::Key && fields.size() == FieldCount(*action) + 1;
    if (!action || (fields.size() != FieldCount(*action) && !keyWithAccessList)) return std::nullopt;
    RemovalRecord record{*action};
    // Committed carries no fields to check.
    if (*action == RemovalAction::Committed) return record;
    std::vector<std::wstring> texts;
    // Fields are unescaped before any check, so the checks see the real text.
    for (std::size_t index = 1; index < fields.size(); ++index) {
        std::optional<std::wstring> text = Unescaped(fields[index]);
        if (!text) return std::nullopt;
        texts.push_back(std::move(*text));
    }
    switch (*action) {
        case RemovalAction::InstallFolder:
        case RemovalAction::TidyFolder:
        case RemovalAction::Link:
        case RemovalAction::UserData:
            // These actions need a whole path from a drive root.
            if (!IsSafeWholePath(texts[0])) return std::nullopt;
            record.path = texts[0];
            return record;
        case RemovalAction::RunFolder:
            // The run folder is kept by its name, not as a path.
            if (!IsRunName(texts[0])) return std::nullopt;
            record.path = texts[0];
            return record;
        case RemovalAction::ComServer:
        case RemovalAction::File:
            // The same gate as the archive's item names: a journal must not send the rollback
            // anywhere outside the install folder and the backup folder.
            if (!IsSafeRelativePath(texts[0])) return std::nullopt;
            record.path = texts[0];
            return record;
        case RemovalAction::Key:
        case RemovalAction::Value: {
            const std::optional<RecordedHive> hive = HiveOf(texts[0]);
            // texts[0] is the hive tag and texts[1] the key path, for both Key and Value lines.
            if (!hive || !IsKeyPath(texts[1])) return std::nullopt;
            record.hive = *hive;
            record.path = texts[1];
            if (*action == RemovalAction::Key) {
                if (!keyWithAccessList) return record;
                std::optional<std::vector<std::uint8_t>> accessList = BytesOfHex(texts[2]);
                if (!accessList) return std::nullopt;
                record.data = std::move(*accessList);
                return record;
            }
            // texts[3] holds the value type in decimal and texts[4] its data in hex; the value
            // name in texts[2] is taken as it stands, empty included.
            const std::optional<std::uint32_t> type = NumberOf(texts[3]);
            std::optional<std::vector<std::uint8_t>> data = BytesOfHex(texts[4]);
            if (!type || !data) return std::nullopt;
            record.name = texts[2];
            record.type = *type;
            record.data = std::move(*data);
            return record;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<RemovalRecord>> ParseRemovalJournal(std::wstring_view text) {
    std::vector<RemovalRecord> records;
    std::size_t lines = 0;
    // Text after the last newline is never parsed, so a line cut short at the end of the journal
    // is left out.
    for (std::size_t end = text.find(kEnd); end != std::wstring_view::npos; end = text.find(kEnd)) {
        // Counting includes lines that fail to parse; going past kMostRemovalJournalLines fails
        // the whole journal.
        if (++lines > kMostRemovalJournalLines) return std::nullopt;
        // A line that fails to parse is dropped, and the lines after it are still read.
        std::optional<RemovalRecord> record = ParseLine(text.substr(0, end));
        // The install folder is named on the first line or not at all.
        if (record && (record->action != RemovalAction::InstallFolder || lines == 1)) records.push_back(std::move(*record));
        text.remove_prefix(end + 1);
    }
    return records;
}

std::wstring RemovalInstallFolder(const std::vector<RemovalRecord>& records) {
    // Empty unless the first record is the install folder, which ParseRemovalJournal keeps only
    // from the first line.
    if (records.empty() || records.front().action != RemovalAction::InstallFolder) return {};
    return records.front().path;
}

std::wstring RemovalRunName(const std::vector<RemovalRecord>& records) {
    // When there are several RunFolder records, the first one wins.
    const auto first = std::find_if(records.begin(), records.end(),
                                    [](const RemovalRecord& record) { return record.action == RemovalAction::RunFolder; });
    return first == records.end() ? std::wstring() : first->path;
}

bool RemovalIsCommitted(const std::vector<RemovalRecord>& records) {
    // A Committed record anywhere in the journal counts.
    return std::any_of(records.begin(), records.end(),
                       [](const RemovalRecord& record) { return record.action == RemovalAction::Committed; });
}

std::wstring RemovalJournalFileName(std::wstring_view folderIdentity) {
    // The "un" prefix keeps this name apart from the one JournalFileName gives the same folder
    // identity.
    return L"un" + JournalFileName(folderIdentity);
}
