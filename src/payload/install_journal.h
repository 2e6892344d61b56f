#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The record of what one install does to its folder, written before it is done, so that a
// failure — or a killed process, found by the next run — can put the folder back. Plain text
// arithmetic, kept apart from the file operations that read and act on it.
//
// A record is one line: a tag character, a tab, a path below the install folder (empty for the
// folder-wide records; a whole path for the install folder itself and for a file written
// elsewhere; the run's name for its folders), a line feed. A line without its line feed was cut
// short by a kill and is not a record; a line with an unknown tag or with a path that could leave
// the install folder is garbage and is skipped, so a damaged journal still yields every sound
// record it holds. A journal is an install's only when its first record names its install folder
// and it has no more lines than an install writes.

enum class JournalAction : wchar_t {
    InstallFolder = L'I',         // the first record: the install folder the journal speaks of
    RunFolders = L'T',            // the name of this run's staging and backup folders, recorded
                                  // before they are made
    CreatedInstallFolder = L'R',  // the run made the install folder itself
    CreatedFolder = L'D',         // a folder below it is made (written by earlier versions, which
                                  // made new folders instead of moving them in; still undone)
    Replaced = L'B',              // what stood at the path is moved into the backup folder
    Added = L'A',                 // the staged item at the path, a file or a folder with all it
                                  // holds, is moved into the install folder
    MovedIn = L'M',               // every staged item stands in the install folder
    Written = L'W',               // a file outside the staged items (a link) is written, its
                                  // earlier copy kept in the backup folder
    RemovedFolder = L'E',         // an empty folder an earlier install made, which the new
                                  // version no longer has, is removed (a rollback makes it again)
    StagedRecord = L'N',          // the install's record is written under the run's own name
                                  // among the installer's records, to replace the earlier one
                                  // at the commit
    StagedUninstaller = L'U',     // the uninstaller the uninstall entry starts is written into a
                                  // folder of the run's own name among the installer's records;
                                  // the commit removes the earlier installs' ones
    Committed = L'C',             // the install holds: nothing is to be undone any more
};

struct JournalRecord {
    JournalAction action;
    std::wstring path;  // relative to the install folder, backslashes only

    bool operator==(const JournalRecord&) const = default;
};

std::wstring FormatJournalRecord(const JournalRecord& record);

// A product has at most thousands of items; a journal of more lines than this is not an install's.
inline constexpr std::size_t kMostJournalLines = 100'000;

// Every sound record of `text`, in order; nothing when the text has more than kMostJournalLines
// lines (it is then not read further).
std::optional<std::vector<JournalRecord>> ParseJournal(std::wstring_view text);

// The install folder the records speak of: the path of their first record when that names one;
// empty otherwise (the journal is then not an install's).
std::wstring JournalInstallFolder(const std::vector<JournalRecord>& records);

// The name of the run's staging and backup folders: the last run-folders record's; empty without one.
std::wstring JournalRunName(const std::vector<JournalRecord>& records);

// True when the records end the install as one that holds (a commit is among them).
bool JournalIsCommitted(const std::vector<JournalRecord>& records);
