#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What an install made, kept so that an update can take away what the new version no longer
// ships and the uninstaller can remove exactly what the install wrote. This header is the one
// place that documents the record's format.
//
// The format: UTF-8 text without a byte-order mark, lines ended by "\n" alone, one entry per line,
// the fields of an entry separated by one tab:
//
//     QuilloInstallRecord<TAB>1                 first line: the format's name and its version
//     folder<TAB><install folder>              once: absolute, ending in a backslash
//     version<TAB>1.6.2.2111                   once: four dot-separated numbers below 65536
//     date<TAB>20261213                        once: the install's local date, yyyymmdd
//     file<TAB><path><TAB><size><TAB><crc>     path below the folder, size in decimal bytes,
//                                              CRC-32 as 8 hexadecimal digits
//     dir<TAB><path>                           a folder below the folder the install made
//     link<TAB><absolute path>                 a shell link or web link the install wrote
//     linkdir<TAB><absolute path>              a folder made for links (the start-menu folder)
//     key<TAB><hive><TAB><key path>            a registry key the install created
//     value<TAB><hive><TAB><key path><TAB><name><TAB><data>   a REG_SZ value as written
//     com<TAB><path><TAB><sha256>              a COM server below the folder and the SHA-256 of
//                                              the file the install wrote, 64 lowercase
//                                              hexadecimal digits (records of earlier versions
//                                              have no digest: com<TAB><path>)
//     versionfile<TAB><absolute path>          at most once
//     userdata<TAB><absolute path>             at most once: the installing user's data file
//     end<TAB><crc>                            last line: CRC-32 (8 hexadecimal digits) of every
//                                              byte before this line
//
// <hive> is "HKLM32" (HKEY_LOCAL_MACHINE in the 32-bit view) or "HKCU". Entries of one kind keep
// their order (folders and keys: parents first). A field's backslash, tab, line feed, carriage
// return and NUL are written as "\\", "\t", "\n", "\r" and "\0"; no other escape exists.
//
// A record is refused as a whole, with the reason, when anything is wrong: another format or
// version, a missing or wrong closing checksum (a truncated or damaged file), bytes after the
// closing line, an unknown entry kind, a wrong number of fields, text that is not UTF-8, a number
// out of range, a path below the folder that is empty, absolute, has a ".." or an empty component
// or a ":" (or is otherwise no safe item name), an absolute path that is not a drive path or has a
// "." or ".." component, an unknown hive or an empty key path.

enum class RecordedHive { LocalMachine32, CurrentUser };   // HKLM seen in the 32-bit view; HKCU
struct RecordedFile { std::wstring path; std::uint64_t size = 0; std::uint32_t crc = 0; };  // path below the install folder
struct RecordedKey { RecordedHive hive; std::wstring path; };                 // a key the install created
struct RecordedComServer { std::wstring path; std::string sha256; };        // sha256 empty when not recorded
struct RecordedValue { RecordedHive hive; std::wstring key; std::wstring name; std::wstring data; };  // REG_SZ as written
struct InstallRecord {
    std::wstring installFolder;              // absolute, ending in a backslash (as "InstallPath")
    std::wstring version;                    // "1.6.2.2111"
    std::wstring installDate;                // "yyyymmdd"
    std::vector<RecordedFile> files;         // every file the install put in the folder
    std::vector<std::wstring> folders;       // below the install folder, made by the install, parents first
    std::vector<std::wstring> links;         // absolute: shell links and web links the install wrote
    std::vector<std::wstring> linkFolders;   // absolute: folders made for links (the start-menu folder)
    std::vector<RecordedKey> keys;           // keys the install created, parents first
    std::vector<RecordedValue> values;       // values the install wrote
    std::vector<RecordedComServer> comServers;  // below the install folder
    std::wstring versionFile;                // absolute
    std::wstring userDataFile;               // absolute, the installing user's data file
    std::uint64_t FileBytes() const;         // sum of the files' sizes
};
std::string SerializeInstallRecord(const InstallRecord& record);          // UTF-8 text
struct RecordParse { std::optional<InstallRecord> record; std::string refusal; };  // refusal: why not, in plain words
RecordParse ParseInstallRecord(std::string_view text);  // refuses garbage, truncation (a closing checksum), any
                                                       // relative path that is absolute, has "..", ":" or is empty
