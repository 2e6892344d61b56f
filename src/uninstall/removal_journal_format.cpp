/*
 * Turns one removal record into its journal line: the action's tag character, then each field
 * escaped and preceded by a tab, then a line feed. The fields depend on the action: none for
 * Committed, the hive tag, key and an optional hex access list for Key, and the hive tag, key,
 * value name, decimal type and hex data for Value. Every other action writes its path alone.
 */
#include "uninstall/removal_journal.h"

// Writing a journal's records, apart from reading them back: setup.exe only ever reads them.

namespace {

constexpr wchar_t kSeparator = L'\t';
constexpr wchar_t kEnd = L'\n';
constexpr std::wstring_view kHexDigits = L"0123456789abcdef";

// The backslash is doubled as well, so a backslash written before a literal 't' cannot later be
// read back as an escaped tab.
std::wstring Escaped(std::wstring_view field) {
    std::wstring text;
    text.reserve(field.size());
    for (const wchar_t unit : field) {
        switch (unit) {
            case L'\\': text += L"\\\\"; break;
            case L'\t': text += L"\\t"; break;
            case L'\n': text += L"\\n"; break;
            case L'\r': text += L"\\r"; break;
            default: text += unit;
        }
    }
    return text;
}

// Two lowercase digits per byte, high nibble first: the bytes 0x3A, 0x05 become "3a05". Empty data
// gives an empty field.
std::wstring HexOf(const std::vector<std::uint8_t>& bytes) {
    std::wstring text;
    for (const std::uint8_t byte : bytes) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
    return text;
}

// Any hive other than CurrentUser is written as "M".
std::wstring_view HiveTag(RecordedHive hive) { return hive == RecordedHive::CurrentUser ? L"U" : L"M"; }

}  // namespace

std::wstring FormatRemovalRecord(const RemovalRecord& record) {
    std::wstring line(1, static_cast<wchar_t>(record.action));
    const auto field = [&line](std::wstring_view text) {
        line += kSeparator;
        line += Escaped(text);
    };
    switch (record.action) {
        case RemovalAction::Committed:
            break;
        case RemovalAction::Key:
            field(HiveTag(record.hive));
            field(record.path);
            // The key's access list, so that a rollback makes it again as it was.
            if (!record.data.empty()) field(HexOf(record.data));
            break;
        case RemovalAction::Value:
            field(HiveTag(record.hive));
            field(record.path);
            field(record.name);
            // The registry type is written as a decimal number, so REG_DWORD (4) becomes "4".
            field(std::to_wstring(record.type));
            field(HexOf(record.data));
            break;
        default:
            field(record.path);
    }
    line += kEnd;
    return line;
}
