#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/unique_resource.h"
#include "support/scratch_folder.h"
#include "system/whole_file.h"

namespace {

struct ReadCase {
    const char* name;
    std::string bytes;       // what the file holds (none is written for "missing")
    std::uint64_t limit;
    WholeFileOpening opening;
    std::optional<WholeFileProblem> problem;
};

class WholeFileRead : public testing::TestWithParam<ReadCase> {};

// The bound is on the size: a file at the limit is read, one byte more is refused unread.
TEST_P(WholeFileRead, ReadsUpToTheLimit) {
    const ReadCase& c = GetParam();
    const ScratchFolder scratch(L"quillo-whole-file");
    const std::wstring file = scratch / L"file.bin";
    if (std::string(c.name) != "missing") ASSERT_TRUE(WriteWholeFile(file, c.bytes));
    const WholeFile read = ReadWholeFile(file, c.limit, c.opening);
    EXPECT_EQ(read.problem, c.problem) << c.name;
    EXPECT_EQ(read.bytes, c.problem ? std::string() : c.bytes) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WholeFileRead,
    testing::Values(ReadCase{"at the limit", "0123456789", 10, WholeFileOpening::PlainFileOnly, std::nullopt},
                    ReadCase{"over the limit", "0123456789X", 10, WholeFileOpening::PlainFileOnly,
                             WholeFileProblem::TooLarge},
                    ReadCase{"empty", "", 0, WholeFileOpening::Shared, std::nullopt},
                    ReadCase{"missing", "", 10, WholeFileOpening::PlainFileOnly, WholeFileProblem::Missing},
                    ReadCase{"missing", "", 10, WholeFileOpening::Shared, WholeFileProblem::Missing}));

TEST(WholeFileKinds, AFolderIsNoPlainFile) {
    const ScratchFolder scratch(L"quillo-whole-file-folder");
    EXPECT_EQ(ReadWholeFile(scratch.path(), 100, WholeFileOpening::PlainFileOnly).problem,
              WholeFileProblem::NotPlainFile);
}

// A file another program is writing is read when the reader shares it, and refused when the reader
// wants it unchanged while it reads.
TEST(WholeFileKinds, AFileOpenForWritingIsReadOnlyWhenShared) {
    const ScratchFolder scratch(L"quillo-whole-file-shared");
    const std::wstring file = scratch / L"profile.ini";
    ASSERT_TRUE(WriteWholeFile(file, "[a]\r\n"));
    const UniqueFileHandle writer(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_EQ(ReadWholeFile(file, 100, WholeFileOpening::Shared).bytes, "[a]\r\n");
    EXPECT_EQ(ReadWholeFile(file, 100, WholeFileOpening::PlainFileOnly).problem, WholeFileProblem::Unreadable);
}

}  // namespace
