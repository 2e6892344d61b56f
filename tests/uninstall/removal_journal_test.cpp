#include "uninstall/removal_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RemovalJournal, EveryRecordReadsBackAsWritten) {
    const std::vector<RemovalRecord> records = {
        {RemovalAction::InstallFolder, L"C:\\Program Files (x86)\\软件 目录"},
        {RemovalAction::RunFolder, L"0123456789abcdef"},
        {RemovalAction::TidyFolder, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Quillo屏幕录制"},
        {RemovalAction::ComServer, L"QuilloCapture.dll"},
        {RemovalAction::File, L"数据\\a b.txt"},
        {RemovalAction::Link, L"C:\\users\\Public\\Desktop\\Quillo屏幕录制.lnk"},
        {RemovalAction::UserData, L"C:\\users\\张三\\Local Settings\\ZEVudedEdudevUser"},
        {RemovalAction::Key, L"Software\\ZEVudedEdudev\\AppInfo", RecordedHive::LocalMachine32},
        // A key with the access list it had (an earlier version's record has none).
        {RemovalAction::Key, L"Software\\ZEVudedEdudev", RecordedHive::LocalMachine32, L"", 0, {0x01, 0x00, 0x04, 0x80}},
        // Names and data of any content: the separators and the escape itself, a null, any byte.
        {RemovalAction::Value, L"Software\\ZEVudedEdudev", RecordedHive::LocalMachine32, L"tab\there\nand\\t\r",
         3, {0x00, 0x09, 0x0A, 0x5C, 0xFF}},
        {RemovalAction::Value, L"Software\\ZEVudedEdudev", RecordedHive::CurrentUser, L"", 1, {}},
        {RemovalAction::Committed},
    };
    std::wstring text;
    for (const RemovalRecord& record : records) text += FormatRemovalRecord(record);
    EXPECT_EQ(ParseRemovalJournal(text), records);
    EXPECT_EQ(RemovalInstallFolder(records), L"C:\\Program Files (x86)\\软件 目录");
    EXPECT_EQ(RemovalRunName(records), L"0123456789abcdef");
    EXPECT_TRUE(RemovalIsCommitted(records));
}

struct DamagedJournal {
    const char* what;
    std::wstring text;
    std::vector<RemovalRecord> sound;
};

// A kill cuts the journal anywhere, and a damaged file may hold anything: only sound records
// survive, and none may send the rollback outside the places its tag speaks of.
TEST(RemovalJournal, KeepsOnlySoundRecordsOfADamagedJournal) {
    const RemovalRecord kept{RemovalAction::File, L"kept"};
    const std::vector<DamagedJournal> cases = {
        {"cut inside the last record", L"F\tkept\nF\tsub\\y.t", {kept}},
        {"cut after the commit's tag", L"F\tkept\nC", {kept}},
        {"unknown tag", L"Z\tx.txt\nF\tkept\n", {kept}},
        {"extra field", L"F\tx\ty\nC\tx\n", {}},
        {"parent step", L"F\t..\\..\\Windows\\win.ini\n", {}},
        {"absolute file", L"F\tC:\\Windows\\win.ini\n", {}},
        {"stream name", L"F\tx.txt:evil\n", {}},
        {"relative link", L"L\tx.lnk\n", {}},
        {"link on a share", L"L\t\\\\server\\share\\x.lnk\n", {}},
        {"user data through a parent step", L"U\tC:\\Users\\..\\Windows\\x\n", {}},
        {"install folder not first", L"F\tkept\nI\tC:\\Q\n", {kept}},
        {"run name not sixteen small hex digits", L"T\t0123456789ABCDEF\nT\t..\\x\n", {}},
        {"unknown hive", L"K\tX\tSoftware\\Q\n", {}},
        {"empty key", L"K\tM\t\n", {}},
        {"key with an empty name in it", L"K\tM\tSoftware\\\\\\\\Q\n", {}},
        {"value with odd hex", L"V\tM\tSoftware\\Q\tn\t1\tabc\n", {}},
        {"value with capital hex", L"V\tM\tSoftware\\Q\tn\t1\tAB\n", {}},
        {"value with a type beyond 32 bits", L"V\tM\tSoftware\\Q\tn\t4294967296\t\n", {}},
        {"unknown escape", L"V\tM\tSoftware\\Q\tn\\q\t1\t\n", {}},
        {"escape cut at the end", L"V\tM\tSoftware\\Q\tn\\\t1\t\n", {}},
        {"binary noise", std::wstring(L"\x0001\xFFFF\t\n\n\t\t\n", 8) + L"F\tkept\n", {kept}},
    };
    for (const DamagedJournal& journal : cases) {
        EXPECT_EQ(ParseRemovalJournal(journal.text), journal.sound) << journal.what;
    }
}

TEST(RemovalJournal, IsNotTakenForAnInstallJournal) {
    const std::wstring name = RemovalJournalFileName(L"C:\\PROGRAM FILES (X86)\\ZEVUDEDEDUDEV");
    EXPECT_TRUE(name.starts_with(L"uninstall-") && name.ends_with(L".journal")) << name;
}

}  // namespace
