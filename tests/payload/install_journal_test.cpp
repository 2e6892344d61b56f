#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload/install_journal.h"

namespace {

TEST(InstallJournal, EveryRecordReadsBackAsWritten) {
    const std::vector<JournalRecord> records = {
        {JournalAction::CreatedInstallFolder, L""}, {JournalAction::CreatedFolder, L"data"},
        {JournalAction::Replaced, L"data\\a.txt"},   {JournalAction::Added, L"data\\a.txt"},
        {JournalAction::Added, L"软件 目录\\b c.dll"}, {JournalAction::MovedIn, L""},
        {JournalAction::Written, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Q\\卸载.lnk"},
        {JournalAction::Committed, L""},
    };
    std::wstring text;
    for (const JournalRecord& record : records) text += FormatJournalRecord(record);
    EXPECT_EQ(ParseJournal(text), records);
}

struct DamagedJournal {
    const char* what;
    std::wstring text;
    std::vector<JournalRecord> sound;
};

// A kill cuts the journal anywhere, and a journal left beside a folder others can write to may
// hold anything: only sound records survive, and none may point outside the install folder.
TEST(InstallJournal, KeepsOnlySoundRecordsOfADamagedJournal) {
    const std::vector<DamagedJournal> cases = {
        {"cut inside the last record", L"A\tx.txt\nB\tsub\\y.t", {{JournalAction::Added, L"x.txt"}}},
        {"cut after the tag", L"A\tx.txt\nC", {{JournalAction::Added, L"x.txt"}}},
        {"empty", L"", {}},
        {"unknown tag", L"Z\tx.txt\nA\ty\n", {{JournalAction::Added, L"y"}}},
        {"no separator", L"Ax.txt\n", {}},
        {"parent step", L"A\t..\\..\\Windows\\win.ini\nA\tok\n", {{JournalAction::Added, L"ok"}}},
        {"absolute path", L"B\tC:\\Windows\\win.ini\n", {}},
        {"root path", L"A\t\\Windows\n", {}},
        {"forward slashes", L"A\tsub/x\n", {}},
        {"stream name", L"A\tx.txt:evil\n", {}},
        {"item record without a path", L"A\t\n", {}},
        {"folder-wide record with a path", L"R\tC:\\\nC\tx\n", {}},
        {"written file without a drive", L"W\tx.lnk\nW\t\\\\server\\share\\x.lnk\n", {}},
        {"written file with a parent step", L"W\tC:\\Users\\..\\Windows\\x.dll\n", {}},
        {"binary noise", std::wstring(L"\x0001\xFFFF\t\n\n\t\t\n", 8) + L"D\tkept\n", {{JournalAction::CreatedFolder, L"kept"}}},
    };
    for (const DamagedJournal& journal : cases) {
        EXPECT_EQ(ParseJournal(journal.text), journal.sound) << journal.what;
    }
}

TEST(InstallJournal, IsCommittedOnlyWithACommitRecord) {
    EXPECT_FALSE(JournalIsCommitted(ParseJournal(L"A\tx\nM\t\n")));
    EXPECT_FALSE(JournalIsCommitted(ParseJournal(L"A\tx\nM\t\nC\t")));
    EXPECT_TRUE(JournalIsCommitted(ParseJournal(L"A\tx\nM\t\nC\t\n")));
}

}  // namespace
