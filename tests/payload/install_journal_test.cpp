/*
 * Checks the install journal's text form. FormatJournalRecord writes one record, and ParseJournal
 * reads a whole text back, giving an empty result when it refuses the journal outright.
 * JournalInstallFolder, JournalRunName and JournalIsCommitted answer from the parsed records. Each
 * record is a one-letter tag, a tab, a value and a newline. Damaged lines are dropped one by one
 * while sound lines around them are kept; only too many lines refuses the whole text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "payload/install_journal.h"

namespace {

// Covers every action, with values holding spaces, parentheses and Chinese characters, and records
// whose value is empty.
TEST(InstallJournal, EveryRecordReadsBackAsWritten) {
    const std::vector<JournalRecord> records = {
        {JournalAction::InstallFolder, L"C:\\Program Files (x86)\\软件 目录"},
        {JournalAction::RunFolders, L"0123456789abcdef"},
        {JournalAction::CreatedInstallFolder, L""}, {JournalAction::CreatedFolder, L"data"},
        {JournalAction::Replaced, L"data\\a.txt"},   {JournalAction::Added, L"data\\a.txt"},
        {JournalAction::Added, L"软件 目录\\b c.dll"}, {JournalAction::MovedIn, L""},
        {JournalAction::Written, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Q\\卸载.lnk"},
        {JournalAction::RemovedFolder, L"旧\\empty"}, {JournalAction::StagedRecord, L""},
        {JournalAction::Committed, L""},
    };
    std::wstring text;
    // Records are written one after another and parsed as one text, so each formatted record has
    // to end itself.
    for (const JournalRecord& record : records) text += FormatJournalRecord(record);
    EXPECT_EQ(ParseJournal(text), records);
    EXPECT_EQ(JournalInstallFolder(records), L"C:\\Program Files (x86)\\软件 目录");
    EXPECT_EQ(JournalRunName(records), L"0123456789abcdef");
}

// A damaged text and the records ParseJournal should keep from it; `what` labels the case in a
// failure.
struct DamagedJournal {
    const char* what;
    std::wstring text;
    std::vector<JournalRecord> sound;
};

// A kill cuts the journal anywhere, and a damaged file may hold anything: only sound records
// survive, and none may point outside the install folder.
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
        {"staged record with a path", L"N\t..\\install.record\n", {}},
        {"removed folder outside", L"E\t..\\x\nE\tC:\\Windows\nE\t\n", {}},
        {"written file without a drive", L"W\tx.lnk\nW\t\\\\server\\share\\x.lnk\n", {}},
        {"written file with a parent step", L"W\tC:\\Users\\..\\Windows\\x.dll\n", {}},
        {"install folder not whole", L"I\tProgram Files\\Q\nI\t\\\\server\\share\\Q\nI\tC:\\a\\..\\Windows\n", {}},
        {"run name not sixteen small hex digits",
         L"T\t0123456789ABCDEF\nT\t..\\..\\x\nT\t0123\nT\t0123456789abcdef0\n", {}},
        {"binary noise", std::wstring(L"\x0001\xFFFF\t\n\n\t\t\n", 8) + L"D\tkept\n", {{JournalAction::CreatedFolder, L"kept"}}},
    };
    for (const DamagedJournal& journal : cases) {
        EXPECT_EQ(ParseJournal(journal.text), journal.sound) << journal.what;
    }
}

// Only a first record can name the install folder: a journal that does not begin with one is not
// an install's, whatever it holds further down.
TEST(InstallJournal, NamesItsInstallFolderOnlyInItsFirstRecord) {
    EXPECT_EQ(JournalInstallFolder(*ParseJournal(L"I\tC:\\Q\nT\t0123456789abcdef\nA\tx\n")), L"C:\\Q");
    EXPECT_EQ(JournalInstallFolder(*ParseJournal(L"A\tx\nI\tC:\\Q\n")), L"");
    EXPECT_EQ(JournalInstallFolder(*ParseJournal(L"garbage\nI\tC:\\Q\n")), L"") << "garbage is no first record";
    // Without a T record the run name is empty.
    EXPECT_EQ(JournalRunName(*ParseJournal(L"I\tC:\\Q\nA\tx\n")), L"");
}

// A product has thousands of items; a journal of millions of records is not an install's, and is
// refused without being read to its end.
TEST(InstallJournal, RefusesMoreRecordsThanAnInstallWrites) {
    std::wstring atTheCap = L"I\tC:\\Q\n";
    for (std::size_t line = 1; line < kMostJournalLines; ++line) atTheCap += L"A\tx\n";
    const auto records = ParseJournal(atTheCap);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), kMostJournalLines);
    EXPECT_FALSE(ParseJournal(atTheCap + L"A\tx\n"));

    // The text is built before the clock starts, so the two-second bound times ParseJournal alone.
    std::wstring millions;
    for (int line = 0; line < 3'000'000; ++line) millions += L"A\tx\n";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(ParseJournal(millions));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST(InstallJournal, IsCommittedOnlyWithACommitRecord) {
    // M alone is not a commit, and a C record cut before its newline is dropped like any
    // unterminated line, so only the third text counts as committed.
    EXPECT_FALSE(JournalIsCommitted(*ParseJournal(L"A\tx\nM\t\n")));
    EXPECT_FALSE(JournalIsCommitted(*ParseJournal(L"A\tx\nM\t\nC\t")));
    EXPECT_TRUE(JournalIsCommitted(*ParseJournal(L"A\tx\nM\t\nC\t\n")));
}

}  // namespace
