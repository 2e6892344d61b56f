/*
 * Tests SerializeInstallRecord and ParseInstallRecord, the text form of an InstallRecord. That
 * form is a header, one line per entry, and a closing `end` line carrying the zlib CRC-32 of
 * everything before it. ParseInstallRecord returns a RecordParse whose optional record is set on
 * success, with a refusal text otherwise. SampleRecord fills every field for a full round trip.
 * Resealed rebuilds the closing line so a single altered field reaches the field checks instead of
 * failing on the checksum. The parameterized RefusedRecord suite pairs each bad text with a phrase
 * its refusal must contain.
 */
#include "payload/install_record.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace {

// Besides the escaping cases, the sample carries the largest 64-bit size, a zero size and CRC, an
// empty value name and data, and several entries per list so order is checked too.
InstallRecord SampleRecord() {
    InstallRecord record;
    record.installFolder = L"C:\\Program Files (x86)\\ZEVudedEdudev\\";
    record.version = L"1.6.2.2111";
    record.installDate = L"20261213";
    record.files = {{L"Quillo.exe", 1234567, 0xDEADBEEF},
                    {L"数据\\屏幕录制.dll", 0, 0},
                    {L"big.bin", 0xFFFFFFFFFFFFFFFFull, 0x00000001},
                    // A character outside the basic plane, and an unpaired surrogate Windows allows in names.
                    {L"录屏\U0001F3A5.mp4", 5, 6},
                    {std::wstring(L"odd") + static_cast<wchar_t>(0xD800) + L"name", 7, 8}};
    record.folders = {L"数据", L"数据\\深"};
    record.links = {L"C:\\users\\Public\\Desktop\\Quillo屏幕录制.lnk", L"C:\\users\\Public\\Desktop\\官网.url"};
    record.linkFolders = {L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Quillo屏幕录制"};
    record.keys = {{RecordedHive::LocalMachine32, L"SoftWare\\ZEVudedEdudev"},
                   {RecordedHive::CurrentUser, L"Software\\ZEVudedEdudev"}};
    // Every character the line format must escape, in a value's name and data.
    record.values = {{RecordedHive::LocalMachine32, L"SoftWare\\ZEVudedEdudev", L"InstallPath",
                      L"C:\\Program Files (x86)\\ZEVudedEdudev\\"},
                     {RecordedHive::CurrentUser, L"Software\\ZEVudedEdudev", L"tab\there",
                      std::wstring(L"line\nbreak\rback\\slash\\t nul:") + L'\0' + L"end"},
                     {RecordedHive::CurrentUser, L"Software\\ZEVudedEdudev", L"", L""}};
    // One COM server has a 64-character lowercase digest and one an empty digest, so both forms
    // are accepted when read back.
    record.comServers = {{L"QuilloCapture.dll", std::string(64, 'e')}, {L"LegacyFilter.ax", ""}};
    record.versionFile = L"C:\\Program Files (x86)\\ZEVudedEdudev\\ZEVudedEdudevUserVersion.ini";
    record.userDataFile = L"C:\\users\\张三\\AppData\\Roaming\\ZEVudedEdudev\\user.ini";
    return record;
}

// Compares member by member so a failure names the field; sizes are asserted first so the loops
// never index past the shorter list.
void ExpectSameRecord(const InstallRecord& a, const InstallRecord& b) {
    EXPECT_EQ(a.installFolder, b.installFolder);
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.installDate, b.installDate);
    ASSERT_EQ(a.files.size(), b.files.size());
    for (std::size_t i = 0; i < a.files.size(); ++i) {
        EXPECT_EQ(a.files[i].path, b.files[i].path);
        EXPECT_EQ(a.files[i].size, b.files[i].size);
        EXPECT_EQ(a.files[i].crc, b.files[i].crc);
    }
    EXPECT_EQ(a.folders, b.folders);
    EXPECT_EQ(a.links, b.links);
    EXPECT_EQ(a.linkFolders, b.linkFolders);
    ASSERT_EQ(a.keys.size(), b.keys.size());
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
        EXPECT_EQ(a.keys[i].hive, b.keys[i].hive);
        EXPECT_EQ(a.keys[i].path, b.keys[i].path);
    }
    ASSERT_EQ(a.values.size(), b.values.size());
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        EXPECT_EQ(a.values[i].hive, b.values[i].hive);
        EXPECT_EQ(a.values[i].key, b.values[i].key);
        EXPECT_EQ(a.values[i].name, b.values[i].name);
        EXPECT_EQ(a.values[i].data, b.values[i].data);
    }
    ASSERT_EQ(a.comServers.size(), b.comServers.size());
    for (std::size_t i = 0; i < a.comServers.size(); ++i) {
        EXPECT_EQ(a.comServers[i].path, b.comServers[i].path);
        EXPECT_EQ(a.comServers[i].sha256, b.comServers[i].sha256);
    }
    EXPECT_EQ(a.versionFile, b.versionFile);
    EXPECT_EQ(a.userDataFile, b.userDataFile);
}

TEST(InstallRecord, RoundTripsEveryFieldWithChineseNamesAndEscapedCharacters) {
    const InstallRecord record = SampleRecord();
    // The line count checked below is 24: four head lines, five files, two folders, two links, one
    // link folder, two keys, three values, two COM servers, the version and user-data files, and
    // the closing line.
    const std::string text = SerializeInstallRecord(record);
    const RecordParse parsed = ParseInstallRecord(text);
    ASSERT_TRUE(parsed.record.has_value()) << parsed.refusal;
    ExpectSameRecord(record, *parsed.record);
    // One entry per line: the escaped characters never break a line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 5 + 2 + 2 + 1 + 2 + 3 + 2 + 2 + 1);
}

// FileBytes saturates instead of wrapping. 10 + 20 gives 30, and adding 0xFFFFFFFFFFFFFFF0 would
// wrap to 0x0E, so the sum is held at 0xFFFFFFFFFFFFFFFF.
TEST(InstallRecord, FileBytesStaysAtTheLargestSizeInsteadOfWrapping) {
    InstallRecord record;
    record.files = {{L"a", 10, 0}, {L"b", 20, 0}};
    EXPECT_EQ(record.FileBytes(), 30u);
    record.files.push_back({L"c", 0xFFFFFFFFFFFFFFF0ull, 0});
    EXPECT_EQ(record.FileBytes(), 0xFFFFFFFFFFFFFFFFull);
}

// A record whose closing line is remade for the altered body, so only the alteration is refused.
std::string Resealed(std::string body) {
    // The CRC is taken over the body bytes alone; "%08lx" writes eight lowercase hex digits with
    // leading zeros, so a CRC of 0x1a2b becomes end, a tab and 00001a2b.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    char closing[32];
    std::snprintf(closing, sizeof closing, "end\t%08lx\n", static_cast<unsigned long>(crc));
    return body + closing;
}

// A sound head that the field cases append their one bad line to. In the text a backslash is
// written as two, so the folder parses to the value ResealedHeadAloneIsAccepted checks.
const std::string kHead =
    "QuilloInstallRecord\t1\nfolder\tC:\\\\Apps\\\\ZEVudedEdudev\\\\\nversion\t1.6.2.2111\ndate\t20261213\n";

// `name` becomes the gtest case name through the lambda at the end of the instantiation, so it
// must be unique and made of letters and digits.
struct Refusal {
    const char* name;
    std::string text;
    const char* reason;  // part of the refusal that names what is wrong
};

class RefusedRecord : public testing::TestWithParam<Refusal> {};

// Only a substring of the refusal is matched, so the wording around it may change.
TEST_P(RefusedRecord, IsRefusedWithAReason) {
    const RecordParse parsed = ParseInstallRecord(GetParam().text);
    EXPECT_FALSE(parsed.record.has_value());
    EXPECT_NE(parsed.refusal.find(GetParam().reason), std::string::npos) << parsed.refusal;
}

// A freshly serialized, correctly sealed sample, which the truncation and bit-flip cases below cut
// or alter.
std::string SoundText() { return SerializeInstallRecord(SampleRecord()); }

// TruncatedAtALine ends just after a newline, so every line is whole but the closing line is
// missing. ChecksumWrong flips the last hex digit, since the final byte is the newline.
// ContentFlipped flips a byte of the head so the CRC no longer matches. SizeTooLarge is 2^64, one
// past the largest size; CrcTooLong has nine digits. ComDigestUpperCase shows digests take only
// lowercase. CarriageReturnRaw shows a carriage return must appear escaped.
INSTANTIATE_TEST_SUITE_P(
    Records, RefusedRecord,
    testing::Values(
        Refusal{"Empty", "", "not an install record"}, Refusal{"Garbage", "\x89PNG\r\n\x1a\n garbage", "not an install record"},
        Refusal{"OtherFormatVersion", Resealed("QuilloInstallRecord\t2\nfolder\tC:\\\\A\\\\\n"), "format version"},
        Refusal{"TruncatedMidLine", SoundText().substr(0, SoundText().size() / 2), "truncated"},
        Refusal{"TruncatedAtALine", SoundText().substr(0, SoundText().find("\ndir\t") + 1), "truncated"},
        Refusal{"ChecksumWrong", [] { std::string t = SoundText(); t[t.size() - 2] ^= 1; return t; }(), "damaged"},
        Refusal{"ContentFlipped", [] { std::string t = SoundText(); t[40] ^= 1; return t; }(), "damaged"},
        Refusal{"BytesAfterClosingLine", SoundText() + "file\tx\t1\t00000000\n", "closing checksum"},
        Refusal{"NoFolder", Resealed("QuilloInstallRecord\t1\nversion\t1.6.2.2111\ndate\t20261213\n"), "no install folder"},
        Refusal{"RelativeFolder", Resealed("QuilloInstallRecord\t1\nfolder\tApps\\\\\nversion\t1.6.2.2111\ndate\t20261213\n"), "install folder is not"},
        Refusal{"FolderWithDots", Resealed("QuilloInstallRecord\t1\nfolder\tC:\\\\A\\\\..\\\\\nversion\t1.6.2.2111\ndate\t20261213\n"), "install folder is not"},
        Refusal{"DriveRootFolder", Resealed("QuilloInstallRecord\t1\nfolder\tC:\\\\\nversion\t1.6.2.2111\ndate\t20261213\n"), "install folder is not"},
        Refusal{"FileWithDotDot", Resealed(kHead + "file\t..\\\\evil.exe\t1\t00000000\n"), "below the install folder"},
        Refusal{"FileDeepDotDot", Resealed(kHead + "file\ta\\\\..\\\\..\\\\evil.exe\t1\t00000000\n"), "below the install folder"},
        Refusal{"FileAbsolute", Resealed(kHead + "file\tC:\\\\Windows\\\\evil.exe\t1\t00000000\n"), "below the install folder"},
        Refusal{"FileRooted", Resealed(kHead + "file\t\\\\Windows\\\\evil.exe\t1\t00000000\n"), "below the install folder"},
        Refusal{"FileUnc", Resealed(kHead + "file\t\\\\\\\\server\\\\share\\\\x\t1\t00000000\n"), "below the install folder"},
        Refusal{"FileStream", Resealed(kHead + "file\ta.exe:stream\t1\t00000000\n"), "below the install folder"},
        Refusal{"FileEmpty", Resealed(kHead + "file\t\t1\t00000000\n"), "below the install folder"},
        Refusal{"DirDotDot", Resealed(kHead + "dir\t..\n"), "below the install folder"},
        Refusal{"ComAbsolute", Resealed(kHead + "com\tC:\\\\x.dll\n"), "below the install folder"},
        Refusal{"ComDigestShort", Resealed(kHead + "com\tx.dll\t" + std::string(63, 'a') + "\n"), "SHA-256"},
        Refusal{"ComDigestUpperCase", Resealed(kHead + "com\tx.dll\t" + std::string(64, 'A') + "\n"), "SHA-256"},
        Refusal{"ComExtraField", Resealed(kHead + "com\tx.dll\t" + std::string(64, 'a') + "\tz\n"), "number of fields"},
        Refusal{"LinkRelative", Resealed(kHead + "link\tdesk\\\\a.lnk\n"), "not an absolute path"},
        Refusal{"LinkDotDot", Resealed(kHead + "link\tC:\\\\a\\\\..\\\\b.lnk\n"), "not an absolute path"},
        Refusal{"UnknownKind", Resealed(kHead + "registry\tHKLM32\tSoftware\n"), "unknown kind"},
        Refusal{"UnknownHive", Resealed(kHead + "key\tHKLM\tSoftware\\\\X\n"), "unknown hive"},
        Refusal{"EmptyKey", Resealed(kHead + "key\tHKCU\t\n"), "key path"},
        Refusal{"MissingField", Resealed(kHead + "file\ta.exe\t1\n"), "number of fields"},
        Refusal{"ExtraField", Resealed(kHead + "dir\ta\tb\n"), "number of fields"},
        Refusal{"SizeNegative", Resealed(kHead + "file\ta.exe\t-1\t00000000\n"), "size"},
        Refusal{"SizeTooLarge", Resealed(kHead + "file\ta.exe\t18446744073709551616\t00000000\n"), "size"},
        Refusal{"SizeNotDecimal", Resealed(kHead + "file\ta.exe\t0x10\t00000000\n"), "size"},
        Refusal{"CrcTooLong", Resealed(kHead + "file\ta.exe\t1\t100000000\n"), "CRC"},
        Refusal{"CrcShort", Resealed(kHead + "file\ta.exe\t1\tffff\n"), "CRC"},
        Refusal{"VersionPartTooLarge", Resealed("QuilloInstallRecord\t1\nfolder\tC:\\\\A\\\\\nversion\t1.6.65536.1\ndate\t20261213\n"), "version"},
        Refusal{"VersionThreeParts", Resealed("QuilloInstallRecord\t1\nfolder\tC:\\\\A\\\\\nversion\t1.6.2\ndate\t20261213\n"), "version"},
        Refusal{"DateMonth13", Resealed("QuilloInstallRecord\t1\nfolder\tC:\\\\A\\\\\nversion\t1.6.2.2111\ndate\t20261301\n"), "date"},
        Refusal{"BadEscape", Resealed(kHead + "dir\ta\\\\b\\q\n"), "bad escape"},
        Refusal{"NotUtf8", Resealed(kHead + "dir\ta\xC0\xAF\n"), "not UTF-8"},
        Refusal{"CarriageReturnRaw", Resealed(kHead + "dir\ta\r\n"), "bad escape"}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The largest size and uppercase CRC digits are accepted here, so SizeTooLarge fails only one past
// that value. Upper case is refused only in SHA-256 digests, not in CRCs.
TEST(InstallRecord, ResealedHeadAloneIsAccepted) {
    // The refusals above differ from this sound record only in what they name.
    const RecordParse parsed = ParseInstallRecord(Resealed(kHead + "file\ta.exe\t18446744073709551615\tFFFFFFFF\n"));
    ASSERT_TRUE(parsed.record.has_value()) << parsed.refusal;
    EXPECT_EQ(parsed.record->installFolder, L"C:\\Apps\\ZEVudedEdudev\\");
    EXPECT_EQ(parsed.record->files.at(0).size, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(parsed.record->files.at(0).crc, 0xFFFFFFFFu);
}

}  // namespace
