#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "payload/install_record.h"

// The record of what one removal does, written and flushed before each change, so that a failure,
// a cancel or a kill before the commit can put everything back from the journal alone, and a kill
// after it can be finished. Plain text arithmetic, kept apart from the file and registry work.
//
// A record is one line: a tag character, then its fields, each after a tab, then a line feed.
// Fields are escaped ("\\" for a backslash is not needed: only tab, line feed, carriage return and
// the escape character itself are written as "\t", "\n", "\r" and "\\"), so registry names and
// data of any content fit. A line without its line feed was cut short by a kill and is not a
// record; a line with an unknown tag, the wrong number of fields or a path that could leave the
// place its tag speaks of is skipped, so a damaged journal still yields every sound record.
enum class RemovalAction : wchar_t {
    InstallFolder = L'I',  // the first record: the install folder (absolute, no trailing separator)
    RunFolder = L'T',      // the run's name, which names its backup folder; recorded before it is made
    TidyFolder = L'D',     // an absolute folder removed after the commit when it is empty
    ComServer = L'S',      // a COM server below the install folder is unregistered (registered
                           // again by a rollback)
    File = L'F',           // a file below the install folder is moved into the backup folder
    Link = L'L',           // a link (absolute) is moved into the backup folder
    UserData = L'U',       // the user's data file, or the whole data folder, is moved into the backup folder
    Key = L'K',            // a key that is about to be deleted existed, with its access list (a
                           // rollback makes it again with that list)
    Value = L'V',          // a value that is about to be deleted held this type and data
    Committed = L'C',      // the removal holds: nothing is to be put back any more
};

struct RemovalRecord {
    RemovalAction action;
    std::wstring path{};                         // InstallFolder, RunFolder, TidyFolder, ComServer,
                                                 // File (relative), Link, UserData; the key for Key, Value
    RecordedHive hive = RecordedHive::LocalMachine32;  // Key, Value
    std::wstring name{};                         // Value
    std::uint32_t type = 0;                      // Value: the registry type
    std::vector<std::uint8_t> data{};            // Value: the bytes as stored; Key: its access list
                                                 // (a self-relative security descriptor; may be empty)

    bool operator==(const RemovalRecord&) const = default;
};

std::wstring FormatRemovalRecord(const RemovalRecord& record);

// A product has at most thousands of items and values; a journal of more lines is not a removal's.
inline constexpr std::size_t kMostRemovalJournalLines = 200'000;

// Every sound record of `text`, in order; nothing when it has more than kMostRemovalJournalLines lines.
std::optional<std::vector<RemovalRecord>> ParseRemovalJournal(std::wstring_view text);

// The install folder of a journal whose first record names one; empty otherwise.
std::wstring RemovalInstallFolder(const std::vector<RemovalRecord>& records);
// The run's name: the first run-folder record's; empty without one.
std::wstring RemovalRunName(const std::vector<RemovalRecord>& records);
bool RemovalIsCommitted(const std::vector<RemovalRecord>& records);

// The journal's file name among the installer's records for an install folder identity, beside the
// install journals but never matched by their pattern.
std::wstring RemovalJournalFileName(std::wstring_view folderIdentity);
inline constexpr std::wstring_view kRemovalJournalFilePattern = L"uninstall-*.journal";
