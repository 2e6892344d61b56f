#include "payload/payload_resource.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/byte_buffer.h"
#include "payload/archive_extract.h"
#include "payload_fixtures.h"
#include "support/scratch_folder.h"
#include "tree_compare.h"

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
    EXPECT_EQ(AsString(PayloadBytes()), FixtureBytes());
    EXPECT_TRUE(FindResourceBytes(L"IDR_NOT_THERE", L"ZIPRES").empty());
    EXPECT_TRUE(FindResourceBytes(L"IDR_STEP7ZRES", L"OTHERTYPE").empty());
}

TEST(PayloadResource, LoadingAppendsRawOrDecryptedBytesAndMissingLeavesTheBufferEmpty) {
    ByteBuffer missing;
    LoadResourceToBuffer(L"IDR_NOT_THERE", L"ZIPRES", missing);
    EXPECT_EQ(missing.size(), 0u);

    ByteBuffer raw;
    LoadResourceToBuffer(L"IDR_STEP7ZRES", L"ZIPRES", raw);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.data()), raw.size()), FixtureBytes());

    ByteBuffer decrypted;
    LoadResourceToBuffer(L"IDR_STEP7ZRES", L"ZIPRES", decrypted,
                         [](const unsigned char*, std::uint32_t size, ByteBuffer& plain) {
                             const std::string marker = "plain:" + std::to_string(size);
                             plain.Append(marker.data(), static_cast<std::uint32_t>(marker.size()));
                         });
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decrypted.data())),
              "plain:" + std::to_string(FixtureBytes().size()));
}

// The payload is unpacked where the image holds it, with no copy written first.
TEST(PayloadResource, UnpacksStraightFromTheMappedImage) {
    const ScratchFolder output(L"quillo-payload-mapped");
    EXPECT_EQ(UnpackPayload(PayloadBytes(), output.path(), nullptr, nullptr).result, ExtractResult::Completed);
    ExpectSameTree(std::wstring(kPayloadFixtures) + L"\\tree", output.path());
    EXPECT_EQ(UnpackPayload({}, output.path(), nullptr, nullptr).result, ExtractResult::ArchiveNotReadable)
        << "a program without a payload";
}

// Unpacking lets the pages it has read go from the working set; they must come back intact when
// read again, as the headers are by the next reader. (This program's image is not file-aligned, so
// Wine holds it in memory of its own: a release that discarded pages would show here as a
// damaged second unpacking.)
TEST(PayloadResource, UnpacksIntactAgainAfterTheFirstUnpackingLetItsPagesGo) {
    for (int run = 0; run < 2; ++run) {
        const ScratchFolder output(L"quillo-payload-again");
        EXPECT_EQ(UnpackPayload(PayloadBytes(), output.path(), nullptr, nullptr).result, ExtractResult::Completed)
            << "run " << run;
        ExpectSameTree(std::wstring(kPayloadFixtures) + L"\\tree", output.path());
    }
    EXPECT_EQ(AsString(PayloadBytes()), FixtureBytes());
}

}  // namespace
