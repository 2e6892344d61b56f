/*
 * Runs ExtractArchive end to end on 7z fixtures from kPayloadFixtures and compares the output with
 * the fixture "tree" folder through ExpectSameTree. It covers progress reports, replacing existing
 * and read-only files, nameless and duplicate items, and a file held open. It also maps broken,
 * refused and hostile archives to their ExtractResult values and unpacks every compression method
 * and filter. One test drives CItemFileOutStream directly to check how it orders gathered and
 * directly written pieces.
 */
#include "payload/archive_extract.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "payload_fixtures.h"
#include "tree_compare.h"
#include "base/unique_resource.h"
#include "payload/archive_streams.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

// Fixture names are joined onto the fixtures folder with a single backslash.
std::wstring Fixture(const std::wstring& name) { return std::wstring(kPayloadFixtures) + L"\\" + name; }

// The progress callback is a plain function pointer whose context is passed as nullptr, so
// readings go to a global vector. Each test that uses it clears the vector first.
std::vector<float> progressSeen;
void RecordProgress(float percent, void*) { progressSeen.push_back(percent); }

// Folder given without its trailing backslash: the items still land inside it.
TEST(ExtractArchive, UnpacksEveryItemWithItsBytesTimesAndFolders) {
    const ScratchFolder scratch(L"quillo-extract-good");
    const std::wstring output = scratch / L"out";
    progressSeen.clear();
    EXPECT_EQ(ExtractArchive(Fixture(L"good.7z").c_str(), output.c_str(), &RecordProgress, nullptr),
              ExtractResult::Completed);
    ExpectSameTree(Fixture(L"tree"), output);
    EXPECT_TRUE(IsDirectoryPath(output + L"\\empty"));
    // "outreadme.txt" would appear if the folder and item names were joined without a backslash.
    EXPECT_FALSE(PathExists(scratch / L"outreadme.txt"));

    ASSERT_FALSE(progressSeen.empty());
    // Progress must never go down, and the last report must be exactly 100.
    for (std::size_t i = 1; i < progressSeen.size(); ++i) EXPECT_LE(progressSeen[i - 1], progressSeen[i]);
    EXPECT_EQ(progressSeen.back(), 100.0f);
}

// The library hands a file's bytes over in pieces of any size: small ones are gathered, large
// ones written straight away, and the file must hold them in the order they came whatever the
// mix. Regression: a large piece after small ones went to the disk before them.
TEST(ItemFileOutStream, KeepsTheBytesInOrderWhateverThePieces) {
    // 65535 and 65536 sit on either side of the size where the comment above says pieces start
    // being written straight away. 1100 pieces of 1000 bytes overflow the gathering room many
    // times.
    const std::vector<std::vector<UInt32>> pieceSizes = {
        {10, 300000, 10},               // small, large, small
        {70000, 5, 70000, 5},           // large and small in turns
        std::vector<UInt32>(1100, 1000),  // many small ones, past the gathering room
        {65535, 65536, 1 << 21},        // at the edges of straight writing, and one very large
    };
    ScratchFolder scratch(L"item-stream");
    // One buffer is reused for every file, so bytes left over from one file must not end up in the
    // next.
    std::vector<unsigned char> gathered;  // shared by the files, as the extraction shares it
    for (std::size_t index = 0; index < pieceSizes.size(); ++index) {
        const std::wstring path = scratch / (L"file" + std::to_wstring(index));
        std::string expected;
        {
            UniqueFileHandle written;
            // The stream is created with new and owned by the CMyComPtr reference. The raw item
            // pointer is kept only so Complete can be called on it.
            auto* item = new CItemFileOutStream(
                UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr)), gathered);
            const CMyComPtr<ISequentialOutStream> stream(item);
            for (const UInt32 size : pieceSizes[index]) {
                std::string piece(size, '\0');
                // Each byte depends on both the file offset of its piece and its position in the
                // piece, so misplaced pieces change the content. Example: in a piece starting at
                // offset 10, byte 1 is 10 + (1*7 % 251) = 17.
                for (char& byte : piece) byte = static_cast<char>(expected.size() + (&byte - piece.data()) * 7 % 251);
                expected += piece;
                UInt32 processed = 0;
                ASSERT_EQ(stream->Write(piece.data(), size, &processed), S_OK);
                EXPECT_EQ(processed, size);
            }
            // The inner block ends here, which releases the stream and its file handle before the
            // file is read back.
            ASSERT_EQ(item->Complete(written), S_OK);
        }
        std::string actual;
        ASSERT_TRUE(ReadWholeFile(path, actual));
        // The strings are compared with == so that a mismatch prints only the sizes and not
        // megabytes of content.
        EXPECT_TRUE(actual == expected) << "pieces #" << index << ": " << actual.size() << " bytes of " << expected.size();
    }
}

TEST(ExtractArchive, ReplacesExistingAndReadOnlyFiles) {
    const ScratchFolder scratch(L"quillo-extract-replace");
    // Unlike the first test, the folder here ends with a backslash.
    const std::wstring output = scratch.path() + L"\\";
    ASSERT_TRUE(WriteWholeFile(output + L"readme.txt", "old and longer than the new content"));
    // The read-only attribute means extraction has to replace a file it could not simply
    // overwrite.
    ASSERT_TRUE(SetFileAttributesW((output + L"readme.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(EnsureDirectory(output + L"data"));
    ASSERT_TRUE(WriteWholeFile(output + L"data\\blob.bin", "old"));
    EXPECT_EQ(ExtractArchive(Fixture(L"good.7z").c_str(), output.c_str(), nullptr, nullptr), ExtractResult::Completed);
    // The whole tree must match, so the longer old readme must not leave extra bytes behind.
    ExpectSameTree(Fixture(L"tree"), scratch.path());
}

TEST(ExtractArchive, AnItemWithoutANameIsWrittenAsContent) {
    const ScratchFolder scratch(L"quillo-extract-content");
    EXPECT_EQ(ExtractArchive(Fixture(L"content.7z").c_str(), scratch.path().c_str(), nullptr, nullptr),
              ExtractResult::Completed);
    std::string content;
    // "[Content]" is the name given to an item that has no name of its own.
    ASSERT_TRUE(ReadWholeFile(scratch / L"[Content]", content));
    EXPECT_EQ(content, "nameless\n");
}

// Files are finished (time, close, attributes) while later items decode: a later item of the
// same name still replaces the earlier one, and takes its own time.
TEST(ExtractArchive, ALaterItemOfTheSameNameReplacesTheEarlierOne) {
    const ScratchFolder scratch(L"quillo-extract-duplicate");
    ASSERT_EQ(ExtractArchive(Fixture(L"duplicate.7z").c_str(), scratch.path().c_str(), nullptr, nullptr),
              ExtractResult::Completed);
    std::string content;
    ASSERT_TRUE(ReadWholeFile(scratch / L"zero.txt", content));
    EXPECT_EQ(content, "Quillo test payload\r\n");
    // The later zero.txt carries readme.txt's bytes, so its last-write time must equal that of the
    // fixture readme, not the earlier item's time.
    WIN32_FILE_ATTRIBUTE_DATA want{};
    WIN32_FILE_ATTRIBUTE_DATA got{};
    ASSERT_TRUE(GetFileAttributesExW(Fixture(L"tree\\readme.txt").c_str(), GetFileExInfoStandard, &want));
    ASSERT_TRUE(GetFileAttributesExW((scratch / L"zero.txt").c_str(), GetFileExInfoStandard, &got));
    EXPECT_EQ(CompareFileTime(&want.ftLastWriteTime, &got.ftLastWriteTime), 0);
}

// A file another program holds open without sharing stops the unpacking.
TEST(ExtractArchive, AFileHeldOpenStopsTheRun) {
    const ScratchFolder scratch(L"quillo-extract-held");
    ASSERT_TRUE(WriteWholeFile(scratch / L"readme.txt", "held"));
    // Share mode 0 keeps any other open of the file from succeeding until this handle closes, at
    // the end of the test.
    const UniqueFileHandle held(
        CreateFileW((scratch / L"readme.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    EXPECT_EQ(ExtractArchive(Fixture(L"good.7z").c_str(), scratch.path().c_str(), nullptr, nullptr),
              ExtractResult::ExtractStopped);
}

struct BrokenCase {
    const wchar_t* archive;
    ExtractResult result;
};

class BrokenArchive : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenArchive, NeverCountsAsUnpacked) {
    const ScratchFolder scratch(L"quillo-extract-broken");
    EXPECT_EQ(ExtractArchive(Fixture(GetParam().archive).c_str(), scratch.path().c_str(), nullptr, nullptr),
              GetParam().result);
}

// A missing file cannot be read at all. Bad or damaged headers fail at opening. Per-item faults
// such as a failed check, encryption or an unknown method give ItemsDamaged.
INSTANTIATE_TEST_SUITE_P(Archives, BrokenArchive,
                         testing::Values(BrokenCase{L"missing.7z", ExtractResult::ArchiveNotReadable},
                                         BrokenCase{L"not7z.7z", ExtractResult::ArchiveNotOpened},
                                         BrokenCase{L"truncated.7z", ExtractResult::ArchiveNotOpened},
                                         // The damaged item fails its check; the others still arrive.
                                         BrokenCase{L"flipped.7z", ExtractResult::ItemsDamaged},
                                         // What the build refuses to embed fails cleanly here too.
                                         BrokenCase{L"refused_encrypted.7z", ExtractResult::ItemsDamaged},
                                         BrokenCase{L"refused_encrypted_headers.7z", ExtractResult::ArchiveNotOpened},
                                         BrokenCase{L"refused_unknown_method.7z", ExtractResult::ItemsDamaged},
                                         BrokenCase{L"refused_damaged_headers.7z", ExtractResult::ArchiveNotOpened}));

class EveryMethod : public testing::TestWithParam<const wchar_t*> {};

// Whichever method, filter and block layout 7-Zip's 7z writer used, the same tree arrives.
TEST_P(EveryMethod, UnpacksTheSameTree) {
    const ScratchFolder scratch(L"quillo-extract-method");
    ASSERT_EQ(ExtractArchive(Fixture(std::wstring(L"method_") + GetParam() + L".7z").c_str(), scratch.path().c_str(),
                             nullptr, nullptr),
              ExtractResult::Completed);
    ExpectSameTree(Fixture(L"tree"), scratch.path());
}

// Each name becomes a fixture "method_<name>.7z" and is also the test's name.
INSTANTIATE_TEST_SUITE_P(Archives, EveryMethod,
                         testing::Values(L"lzma", L"lzma2", L"lzma2_blocks", L"lzma_nonsolid", L"ppmd",
                                         L"ppmd_nonsolid", L"bzip2", L"deflate", L"deflate64", L"copy",
                                         L"copy_nonsolid", L"bcj", L"bcj2", L"arm", L"armt", L"arm64", L"ppc",
                                         L"sparc", L"ia64", L"riscv", L"delta", L"delta_bzip2"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             std::string name;
                             // Each wide character is narrowed by a plain cast, which keeps the
                             // name unchanged only while it is ASCII, as all the listed names are.
                             for (const wchar_t* c = info.param; *c; ++c) name += static_cast<char>(*c);
                             return name;
                         });

TEST(ExtractArchive, ADamagedItemLetsTheOthersThrough) {
    const ScratchFolder scratch(L"quillo-extract-flipped");
    ASSERT_EQ(ExtractArchive(Fixture(L"flipped.7z").c_str(), scratch.path().c_str(), nullptr, nullptr),
              ExtractResult::ItemsDamaged);
    std::string deep;
    ASSERT_TRUE(ReadWholeFile(scratch / L"data\\nested\\deep.txt", deep));
    EXPECT_EQ(deep, "deep file\n");
}

TEST(ExtractArchive, NullPathsAreRefused) {
    // Each null path gives its own result value.
    EXPECT_EQ(ExtractArchive(nullptr, L"C:\\x", nullptr, nullptr), ExtractResult::NoArchivePath);
    EXPECT_EQ(ExtractArchive(L"C:\\x.7z", nullptr, nullptr, nullptr), ExtractResult::NoOutputFolder);
}

class HostileArchive : public testing::TestWithParam<const wchar_t*> {};

// An item named to land outside the output folder is never written and stops the run.
TEST_P(HostileArchive, WritesNothingOutsideTheOutputFolder) {
    const ScratchFolder scratch(L"quillo-extract-hostile");
    // The output sits two levels below the scratch folder, so names escaping by one or two levels
    // land where the checks below can look for them.
    const std::wstring output = scratch / L"out\\inner";
    EXPECT_EQ(ExtractArchive(Fixture(GetParam()).c_str(), output.c_str(), nullptr, nullptr),
              ExtractResult::UnsafeItemPath);
    for (const std::wstring& outside :
         {scratch / L"out\\escape.txt", scratch / L"escape.txt", std::wstring(L"C:\\escape.txt"),
          std::wstring(L"Z:\\escape.txt"), output + L"\\zero.txt:escape"}) {
        EXPECT_FALSE(PathExists(outside)) << testing::PrintToString(outside);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, HostileArchive,
                         testing::Values(L"escape.7z", L"escape_slash.7z", L"deep_escape.7z", L"absolute.7z",
                                         L"drive.7z", L"unc.7z", L"device.7z", L"stream.7z"));

}  // namespace
