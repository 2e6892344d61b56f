#include "payload/payload_resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/byte_buffer.h"
#include "payload/image_file_offset.h"
#include "payload_fixtures.h"
#include "base/executable_path.h"
#include "support/scratch_folder.h"

// This test program carries good.7z as its payload resource, as setup.exe carries its payload.

namespace {

std::string FixtureBytes() {
    std::string bytes;
    ReadWholeFile(std::wstring(kPayloadFixtures) + L"\\good.7z", bytes);
    return bytes;
}

std::string AsString(std::span<const unsigned char> bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

TEST(PayloadResource, FindsTheResourceBytesOrNothing) {
    EXPECT_EQ(AsString(FindResourceBytes(L"IDR_STEP7ZRES", L"ZIPRES")), FixtureBytes());
    EXPECT_TRUE(FindResourceBytes(L"IDR_NOT_THERE", L"ZIPRES").empty());
    EXPECT_TRUE(FindResourceBytes(L"IDR_STEP7ZRES", L"OTHERTYPE").empty());
}

// The payload is copied from the program's file, not from its mapped image: the offset read from
// the section table must lead to the very same bytes.
TEST(PayloadResource, TheResourceLiesInTheProgramFileWhereTheSectionTableSays) {
    const std::span<const unsigned char> bytes = FindResourceBytes(L"IDR_STEP7ZRES", L"ZIPRES");
    const auto offset =
        TryImageFileOffset(GetModuleHandleW(nullptr), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ASSERT_TRUE(offset.has_value());
    std::string program;
    ASSERT_TRUE(ReadWholeFile(GetExecutablePath(), program));
    ASSERT_LE(*offset + bytes.size(), program.size());
    EXPECT_EQ(program.substr(static_cast<std::size_t>(*offset), bytes.size()), AsString(bytes));
    EXPECT_FALSE(TryImageFileOffset(GetModuleHandleW(nullptr), &offset, 4).has_value());
}

TEST(PayloadResource, LoadingAppendsRawOrDecryptedBytesAndMissingLeavesTheBufferEmpty) {
    ByteBuffer missing;
    EXPECT_TRUE(LoadResourceToBuffer(L"IDR_NOT_THERE", L"ZIPRES", missing));
    EXPECT_EQ(missing.size(), 0u);

    ByteBuffer raw;
    EXPECT_TRUE(LoadResourceToBuffer(L"IDR_STEP7ZRES", L"ZIPRES", raw));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.data()), raw.size()), FixtureBytes());

    ByteBuffer decrypted;
    EXPECT_TRUE(LoadResourceToBuffer(L"IDR_STEP7ZRES", L"ZIPRES", decrypted,
                                     [](const unsigned char*, std::uint32_t size, ByteBuffer& plain) {
                                         const std::string marker = "plain:" + std::to_string(size);
                                         plain.Append(marker.data(), static_cast<std::uint32_t>(marker.size()));
                                     }));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decrypted.data())),
              "plain:" + std::to_string(FixtureBytes().size()));
}

// The written file is held for reading from its start; others may read it but not change it.
TEST(PayloadResource, CreatesThePayloadFileHeldForReading) {
    const ScratchFolder folder(L"quillo-payload-file");
    const std::wstring path = folder / L"step.tmp";
    ASSERT_TRUE(WriteWholeFile(path, std::string(1 << 20, 'x')));
    {
        const UniqueFileHandle file = CreatePayloadFile(path);
        ASSERT_TRUE(file.valid());
        char head[2] = {};
        DWORD got = 0;
        ASSERT_TRUE(ReadFile(file.get(), head, sizeof(head), &got, nullptr));
        EXPECT_EQ(std::string(head, got), "7z");
        EXPECT_FALSE(WriteWholeFile(path, "changed"));
        // A reader must share writing with the installer's own handle.
        const UniqueFileHandle reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                  nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_TRUE(reader.valid());
        EXPECT_FALSE(DeleteFileW(path.c_str()));
    }
    std::string written;
    ASSERT_TRUE(ReadWholeFile(path, written));
    EXPECT_TRUE(written == FixtureBytes());
    EXPECT_TRUE(CreatePayloadFile(path).valid()) << "an older payload file, no longer held, is replaced";
}

}  // namespace
