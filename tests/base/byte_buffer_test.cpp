/*
 * Tests ByteBuffer's appends. An empty or null append is refused and leaves the buffer untouched.
 * The first append picks inline or heap storage so that a zeroed tail fits after the content.
 * Growth keeps the earlier bytes, and Release returns the buffer to its unallocated state so the
 * next append starts inline again.
 */
#include "base/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// True when the kZeroTail bytes just past size() are all zero and capacity() has room for them,
// which is what lets data() be read as a terminated string.
bool ZeroTailFollows(const ByteBuffer& buffer) {
    for (std::uint32_t i = 0; i < ByteBuffer::kZeroTail; ++i) {
        if (buffer.data()[buffer.size() + i] != 0) return false;
    }
    return buffer.capacity() >= buffer.size() + ByteBuffer::kZeroTail;
}

TEST(ByteBuffer, RefusesNothingToAppendAndStaysAsItWas) {
    ByteBuffer buffer;
    const char text[] = "abc";
    // Both a null source and a zero count return 0 and allocate nothing: data stays null and size
    // and capacity stay zero.
    EXPECT_EQ(buffer.Append(nullptr, 3), 0);
    EXPECT_EQ(buffer.Append(text, 0), 0);
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.capacity(), 0u);
    ASSERT_EQ(buffer.Append(text, 3), 1);
    // Once there is content, a refused append leaves its size as it was.
    EXPECT_EQ(buffer.Append(nullptr, 1), 0);
    EXPECT_EQ(buffer.size(), 3u);
}

struct FirstAppendCase {
    std::uint32_t count;
    std::uint32_t capacity;
};

class ByteBufferFirstAppend : public testing::TestWithParam<FirstAppendCase> {};

// The inline area holds content up to its size less the zero tail; past that, one heap block.
TEST_P(ByteBufferFirstAppend, PicksTheStorageByTheZeroTailRule) {
    ByteBuffer buffer;
    const std::vector<unsigned char> bytes(GetParam().count, 0xAB);
    ASSERT_EQ(buffer.Append(bytes.data(), GetParam().count), 1);
    EXPECT_EQ(buffer.capacity(), GetParam().capacity);
    EXPECT_EQ(buffer.size(), GetParam().count);
    EXPECT_EQ(std::memcmp(buffer.data(), bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(ZeroTailFollows(buffer));
}

// 4087 is the largest count whose tail still fits in the 4096-byte inline area, and 4088 the
// smallest that does not. Heap blocks come in whole 4096-byte steps, so 8184 plus its tail passes
// 8192 and takes 12288, and 40000 takes 40960.
INSTANTIATE_TEST_SUITE_P(Sizes, ByteBufferFirstAppend,
                         testing::Values(FirstAppendCase{1, 4096}, FirstAppendCase{4087, 4096},
                                         FirstAppendCase{4088, 8192}, FirstAppendCase{8184, 12288},
                                         FirstAppendCase{40000, 40960}));

TEST(ByteBuffer, ReadsAsATerminatedStringAndKeepsContentWhileGrowing) {
    ByteBuffer buffer;
    ASSERT_EQ(buffer.Append("hello", 5), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), "hello");
    EXPECT_TRUE(ZeroTailFollows(buffer));

    // Out of the inline area into a heap block, then growing that block again.
    std::string expected = "hello";
    // Five 3000-byte chunks take the content from 5 to 15005 bytes, out of the inline area and
    // through further heap growth, checking the tail after each append.
    for (int round = 0; round < 5; ++round) {
        const std::string chunk(3000, static_cast<char>('a' + round));
        ASSERT_EQ(buffer.Append(chunk.data(), static_cast<std::uint32_t>(chunk.size())), 1);
        expected += chunk;
        ASSERT_TRUE(ZeroTailFollows(buffer));
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size()), expected);
}

TEST(ByteBuffer, ReleaseEmptiesAndAppendStartsAgainInline) {
    for (const std::uint32_t first : {5u, 9000u}) {
        ByteBuffer buffer;
        const std::vector<unsigned char> bytes(first, 1);
        ASSERT_EQ(buffer.Append(bytes.data(), first), 1);
        buffer.Release();
        EXPECT_EQ(buffer.data(), nullptr);
        EXPECT_EQ(buffer.size(), 0u);
        EXPECT_EQ(buffer.capacity(), 0u);
        ASSERT_EQ(buffer.Append("xy", 2), 1);
        EXPECT_EQ(buffer.capacity(), ByteBuffer::kInlineSize);
        EXPECT_STREQ(reinterpret_cast<const char*>(buffer.data()), "xy");
    }
}

}  // namespace
