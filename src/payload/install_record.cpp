/*
 * Writes and reads an install record as UTF-8 text: a format line, one tab-separated entry per
 * line, and a closing "end" line holding the CRC-32 of everything before it.
 * SerializeInstallRecord builds the lines through LineWriter and escapes the text fields.
 * ParseInstallRecord checks the format line and the checksum first, then hands each entry line to
 * ReadEntry. ReadEntry matches the line against kEntryShapes, unescapes and validates its fields
 * by kind, and fills the InstallRecord. Any bad entry refuses the whole record with a reason.
 */
#include "payload/install_record.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/utf8_text.h"
#include "payload/item_path.h"

namespace {

constexpr std::string_view kFormatLine = "QuilloInstallRecord\t1";
constexpr std::string_view kFormatName = "QuilloInstallRecord";
constexpr std::string_view kClosingKind = "end";

// Starts from zlib's initial value and folds the text in pieces of at most 1 GiB; the result
// equals one call over the whole text.
std::uint32_t TextCrc(std::string_view text) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes its length as a 32-bit count; a record is far smaller, but feed it in pieces anyway.
    while (!text.empty()) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(text.size(), 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data()), piece);
        text.remove_prefix(piece);
    }
    return static_cast<std::uint32_t>(crc);
}

// Zero-padded and filled from the right: 0x1A2B gives "00001a2b", the exact width ParseNumber
// later demands.
std::string Hex8(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    return text;
}

// ---- writing ----

std::string EscapedField(std::wstring_view field) {
    // Escapes the UTF-8 bytes after conversion; bytes of multibyte characters never equal these
    // ASCII codes, so they pass unchanged. A tab or line feed inside a name therefore cannot split
    // a field or a line.
    std::string escaped;
    for (const char c : Utf8FromUtf16(field)) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\0': escaped += "\\0"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string_view HiveName(RecordedHive hive) { return hive == RecordedHive::LocalMachine32 ? "HKLM32" : "HKCU"; }

// Builds the record text one line at a time: Kind opens a line, Field and Raw each add a tab
// before their text, and End closes the line with a line feed.
class LineWriter {
public:
    LineWriter& Kind(std::string_view kind) {
        text_ += kind;
        return *this;
    }
    LineWriter& Field(std::wstring_view field) {
        text_ += '\t';
        text_ += EscapedField(field);
        return *this;
    }
    // Appended unescaped; it is used only for text this file formats itself, such as numbers,
    // checksums, hive names and digests.
    LineWriter& Raw(std::string_view field) {
        text_ += '\t';
        text_ += field;
        return *this;
    }
    void End() { text_ += '\n'; }
    std::string& Text() { return text_; }

private:
    std::string text_;
};

// ---- reading ----

std::vector<std::string_view> SplitFields(std::string_view line) {
    // Splits at every tab, so n tabs give n + 1 fields. An empty line gives one empty field, and a
    // trailing tab gives an empty last field.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

std::optional<std::wstring> UnescapedField(std::string_view field) {
    std::string bytes;
    bytes.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // Tabs and line feeds never reach here, because lines and fields are split on them. A raw
        // carriage return or zero byte is refused because the writer escapes both.
        if (c == '\r' || c == '\0') return std::nullopt;  // written escaped, never raw
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // A backslash must be followed by one of the five escape letters; a lone trailing
        // backslash or an unknown escape refuses the field.
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
        case '\\': bytes += '\\'; break;
        case 't': bytes += '\t'; break;
        case 'n': bytes += '\n'; break;
        case 'r': bytes += '\r'; break;
        case '0': bytes += '\0'; break;
        default: return std::nullopt;
        }
    }
    return TryUtf16FromUtf8(bytes);
}

// Reads all of `text` with std::from_chars in `base`. A nonzero exactDigits demands that length,
// so "1a2b" fails an 8-digit check while "00001a2b" passes. Leftover characters, a minus sign on
// an unsigned type and overflow all give nothing.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base, std::size_t exactDigits = 0) {
    if (text.empty() || (exactDigits != 0 && text.size() != exactDigits)) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool IsDriveRoot(std::wstring_view path) {
    return path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
           path[1] == L':' && path[2] == L'\\';
}

// "C:\folder\name": a drive path whose components are all names; the only ':' is the drive's.
bool IsAbsoluteDrivePath(std::wstring_view path, bool endsInSeparator) {
    if (!IsDriveRoot(path)) return false;
    std::wstring_view rest = path.substr(3);
    // A folder's trailing backslash is required and then dropped, so "C:\App\" is checked as the
    // single name "App".
    if (endsInSeparator) {
        if (rest.empty() || rest.back() != L'\\') return false;
        rest.remove_suffix(1);
    }
    if (rest.empty()) return false;  // a drive root is never the product's own
    std::size_t start = 0;
    for (;;) {
        const std::size_t separator = rest.find(L'\\', start);
        const std::wstring_view name = rest.substr(start, separator == std::wstring_view::npos ? separator : separator - start);
        // Each component must be a real name: no empty part from doubled or trailing separators,
        // no "." or "..", no colon or forward slash, and no control character below 0x20.
        if (name.empty() || name == L"." || name == L".." || name.find_first_of(L":/") != std::wstring_view::npos) return false;
        for (const wchar_t c : name)
            if (c < 0x20) return false;
        if (separator == std::wstring_view::npos) return true;
        start = separator + 1;
    }
}

// True only when TryMakeSafeItemPath accepts the path and returns it unchanged; a path that would
// need any rewrite is refused.
bool IsPathBelowFolder(const std::wstring& path) {
    const auto safe = TryMakeSafeItemPath(path);
    return safe && *safe == path;
}

// Only the shape is checked: no leading or trailing backslash, and no two backslashes in a row,
// which would make an empty key name.
bool IsKeyPath(std::wstring_view path) {
    if (path.empty() || path.front() == L'\\' || path.back() == L'\\') return false;
    return path.find(L"\\\\") == std::wstring_view::npos;
}

std::optional<RecordedHive> ParseHive(std::string_view text) {
    if (text == "HKLM32") return RecordedHive::LocalMachine32;
    if (text == "HKCU") return RecordedHive::CurrentUser;
    return std::nullopt;
}

bool IsProductVersion(std::wstring_view version) {
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = version.find(L'.', start);
        const std::wstring_view part = version.substr(start, dot == std::wstring_view::npos ? dot : dot - start);
        if (part.empty() || part.size() > 5) return false;
        unsigned value = 0;
        for (const wchar_t c : part) {
            if (c < L'0' || c > L'9') return false;
            value = value * 10 + static_cast<unsigned>(c - L'0');
        }
        if (value > 65535) return false;
        ++parts;
        if (dot == std::wstring_view::npos) return parts == 4;
        start = dot + 1;
    }
}

// Eight digits read as yyyymmdd; the year may be any four digits, and the day is only checked to
// lie from 1 to 31 whatever the month.
bool IsDate(std::wstring_view date) {
    if (date.size() != 8) return false;
    for (const wchar_t c : date)
        if (c < L'0' || c > L'9') return false;
    const int month = (date[4] - L'0') * 10 + (date[5] - L'0');
    const int day = (date[6] - L'0') * 10 + (date[7] - L'0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

enum class RecordEntry { Folder, Version, Date, File, Dir, Com, Link, LinkDir, VersionFile, UserData, Key, Value };

struct EntryShape {
    std::string_view name;
    RecordEntry kind;
    std::size_t fields;  // after the kind
};

// Gives the field count each kind carries after its name, which ReadEntry compares with the split
// line; for example, "file" needs a path, a size and a CRC.
constexpr EntryShape kEntryShapes[] = {
    {"folder", RecordEntry::Folder, 1},   {"version", RecordEntry::Version, 1},
    {"date", RecordEntry::Date, 1},       {"file", RecordEntry::File, 3},
    {"dir", RecordEntry::Dir, 1},         {"com", RecordEntry::Com, 2},
    {"link", RecordEntry::Link, 1},       {"linkdir", RecordEntry::LinkDir, 1},
    {"versionfile", RecordEntry::VersionFile, 1}, {"userdata", RecordEntry::UserData, 1},
    {"key", RecordEntry::Key, 2},         {"value", RecordEntry::Value, 4},
};

// Takes `value` for a field that a record names at most once; false when it was named before.
bool TakeOnce(std::wstring& field, std::wstring value) {
    // An empty field means not yet named. Each caller passes a value its own check already
    // required to be non-empty, so a second entry of a kind is always caught.
    if (!field.empty()) return false;
    field = std::move(value);
    return true;
}

// Reads one entry into `record`: nothing when it is sound, otherwise why not.
const char* ReadEntry(std::string_view line, InstallRecord& record) {
    // SplitFields yields at least one field, so raw.front() is the kind even for an empty line,
    // which then matches no shape.
    const std::vector<std::string_view> raw = SplitFields(line);
    const EntryShape* shape = nullptr;
    for (const EntryShape& candidate : kEntryShapes) {
        if (candidate.name == raw.front()) shape = &candidate;
    }
    if (shape == nullptr) return "an entry is of an unknown kind";
    // A COM server's digest came later: an earlier version's entry has none.
    const bool digestless = shape->kind == RecordEntry::Com && raw.size() == shape->fields;
    if (raw.size() != shape->fields + 1 && !digestless) return "an entry has the wrong number of fields";
    std::vector<std::wstring> fields;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        std::optional<std::wstring> field = UnescapedField(raw[i]);
        if (!field) return "an entry holds a bad escape or text that is not UTF-8";
        fields.push_back(std::move(*field));
    }
    // The field count was checked, so front() exists. For key and value entries it holds the hive,
    // which is matched from the raw text below.
    std::wstring& first = fields.front();
    switch (shape->kind) {
        case RecordEntry::Folder:
            if (!IsAbsoluteDrivePath(first, true)) return "the install folder is not an absolute folder ending in a backslash";
            if (!TakeOnce(record.installFolder, std::move(first))) return "the install folder is named twice";
            break;
        case RecordEntry::Version:
            if (!IsProductVersion(first)) return "the version is not four dot-separated numbers below 65536";
            if (!TakeOnce(record.version, std::move(first))) return "the version is named twice";
            break;
        case RecordEntry::Date:
            if (!IsDate(first)) return "the install date is not a date written yyyymmdd";
            if (!TakeOnce(record.installDate, std::move(first))) return "the install date is named twice";
            break;
        case RecordEntry::File: {
            const auto size = ParseNumber<std::uint64_t>(raw[2], 10);
            const auto crc = ParseNumber<std::uint32_t>(raw[3], 16, 8);
            // A size must be decimal without a leading zero, so "0" is accepted and "07" refused,
            // which keeps one spelling per number.
            if (!size || (raw[2].size() > 1 && raw[2][0] == '0')) return "a file's size is not a number in range";
            if (!crc) return "a file's CRC is not 8 hexadecimal digits";
            if (!IsPathBelowFolder(first)) return "a path is not a plain path below the install folder";
            record.files.push_back({std::move(first), *size, *crc});
            break;
        }
        case RecordEntry::Dir:
            if (!IsPathBelowFolder(first)) return "a path is not a plain path below the install folder";
            record.folders.push_back(std::move(first));
            break;
        case RecordEntry::Com: {
            if (!IsPathBelowFolder(first)) return "a path is not a plain path below the install folder";
            const std::string_view digest = digestless ? std::string_view() : raw[2];
            if (!digestless && (digest.size() != 64 || !std::all_of(digest.begin(), digest.end(), [](char c) {
                                    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                                }))) {
                return "a COM server's SHA-256 is not 64 lowercase hexadecimal digits";
            }
            record.comServers.push_back({std::move(first), std::string(digest)});
            break;
        }
        case RecordEntry::Link:
        case RecordEntry::LinkDir:
            if (!IsAbsoluteDrivePath(first, false)) return "a link's path is not an absolute path";
            (shape->kind == RecordEntry::Link ? record.links : record.linkFolders).push_back(std::move(first));
            break;
        case RecordEntry::VersionFile:
        case RecordEntry::UserData:
            if (!IsAbsoluteDrivePath(first, false)) return "a file's path is not an absolute path";
            if (!TakeOnce(shape->kind == RecordEntry::VersionFile ? record.versionFile : record.userDataFile, std::move(first)))
                return "a file outside the install folder is named twice";
            break;
        case RecordEntry::Key:
        case RecordEntry::Value: {
            // Key entries hold a hive and a key path; a value entry adds a value name and data,
            // which are stored without further checks.
            const std::optional<RecordedHive> hive = ParseHive(raw[1]);
            if (!hive) return "a registry entry names an unknown hive";
            if (!IsKeyPath(fields[1])) return "a registry entry's key path is empty or malformed";
            if (shape->kind == RecordEntry::Key)
                record.keys.push_back({*hive, std::move(fields[1])});
            else
                record.values.push_back({*hive, std::move(fields[1]), std::move(fields[2]), std::move(fields[3])});
            break;
        }
    }
    return nullptr;
}

RecordParse Refused(std::string reason) { return {std::nullopt, std::move(reason)}; }

}  // namespace

std::uint64_t InstallRecord::FileBytes() const {
    std::uint64_t total = 0;
    // Saturates: sizes of max − 1 and 5 give the type's maximum instead of wrapping to 3.
    for (const RecordedFile& file : files) {
        // A record's sizes come from outside; a sum past the type's end stays at its end.
        total = file.size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                             : total + file.size;
    }
    return total;
}

std::string SerializeInstallRecord(const InstallRecord& record) {
    LineWriter out;
    out.Text() += kFormatLine;
    out.End();
    // Folder, version and date are always written first; the reader accepts entries in any order.
    out.Kind("folder").Field(record.installFolder).End();
    out.Kind("version").Field(record.version).End();
    out.Kind("date").Field(record.installDate).End();
    for (const RecordedFile& file : record.files)
        out.Kind("file").Field(file.path).Raw(std::to_string(file.size)).Raw(Hex8(file.crc)).End();
    for (const std::wstring& folder : record.folders) out.Kind("dir").Field(folder).End();
    for (const std::wstring& link : record.links) out.Kind("link").Field(link).End();
    for (const std::wstring& folder : record.linkFolders) out.Kind("linkdir").Field(folder).End();
    for (const RecordedKey& key : record.keys) out.Kind("key").Raw(HiveName(key.hive)).Field(key.path).End();
    for (const RecordedValue& value : record.values)
        out.Kind("value").Raw(HiveName(value.hive)).Field(value.key).Field(value.name).Field(value.data).End();
    for (const RecordedComServer& server : record.comServers) {
        out.Kind("com").Field(server.path);
        if (!server.sha256.empty()) out.Raw(server.sha256);
        out.End();
    }
    if (!record.versionFile.empty()) out.Kind("versionfile").Field(record.versionFile).End();
    if (!record.userDataFile.empty()) out.Kind("userdata").Field(record.userDataFile).End();
    // The CRC covers every byte written so far, format line included, which is exactly the span
    // ParseInstallRecord checks.
    const std::uint32_t crc = TextCrc(out.Text());
    out.Kind(kClosingKind).Raw(Hex8(crc)).End();
    return std::move(out.Text());
}

RecordParse ParseInstallRecord(std::string_view text) {
    // If the first line does not start with the format name and a tab, the text is no record at
    // all. If it does but the rest of the line differs, it is refused as another format version.
    const std::size_t firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos || text.substr(0, firstEnd).substr(0, kFormatName.size() + 1) !=
                                                  std::string(kFormatName) + '\t')
        return Refused("it is not an install record");
    if (text.substr(0, firstEnd) != kFormatLine) return Refused("it is an install record of a format version this program does not read");

    // The closing line is the last one; everything before it is what its checksum covers.
    if (text.back() != '\n') return Refused("it is truncated: its last line is incomplete");
    // Searching from size − 2 skips the final line feed and finds the one that ends the previous
    // line. With no earlier line feed, npos + 1 wraps to 0, which the closingStart <= firstEnd
    // test refuses; that test also refuses a text holding only the format line.
    const std::size_t closingStart = text.rfind('\n', text.size() - 2) + 1;
    const std::string_view closing = text.substr(closingStart, text.size() - 1 - closingStart);
    const std::vector<std::string_view> closingFields = SplitFields(closing);
    if (closingStart <= firstEnd || closingFields.size() != 2 || closingFields[0] != kClosingKind)
        return Refused("it is truncated: its closing checksum line is missing");
    const auto crc = ParseNumber<std::uint32_t>(closingFields[1], 16, 8);
    if (!crc) return Refused("its closing checksum is not 8 hexadecimal digits");
    const std::string_view covered = text.substr(0, closingStart);
    // The checksum is checked before any entry is read, so a damaged record is refused as damaged
    // rather than by its first failing entry.
    if (TextCrc(covered) != *crc) return Refused("it is damaged: its checksum does not match its content");

    InstallRecord record;
    // Every line between the format line and the closing line is an entry. Each ends in a line
    // feed, at the latest the one at closingStart − 1, so find always succeeds here.
    for (std::size_t start = firstEnd + 1; start < closingStart;) {
        const std::size_t end = text.find('\n', start);
        if (const char* reason = ReadEntry(text.substr(start, end - start), record)) return Refused(reason);
        start = end + 1;
    }
    // An empty entry section parses, but these three checks ensure an accepted record always has
    // an install folder, a version and a date.
    if (record.installFolder.empty()) return Refused("the record names no install folder");
    if (record.version.empty()) return Refused("the record names no version");
    if (record.installDate.empty()) return Refused("the record names no install date");
    return {std::move(record), {}};
}
