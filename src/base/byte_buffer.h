#pragma once

#include <cstdint>

// A growable run of bytes that are only ever added at the end. Small contents live in an inline
// area of 4096 bytes; larger ones in one heap block grown in steps of 4096. At least 8 zero bytes
// always follow the content, so it also reads as a NUL-terminated narrow or wide string.
class ByteBuffer {
public:
    static constexpr std::uint32_t kInlineSize = 4096;
    static constexpr std::uint32_t kZeroTail = 8;

    ByteBuffer();
    ~ByteBuffer();
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    // Adds `count` bytes at the end. 1 on success; 0 when `data` is null, `count` is 0, or the
    // memory cannot be had (or the size would pass 4 GiB) — the buffer is then unchanged.
    int Append(const void* data, std::uint32_t count);

    // Frees a heap block (never the inline area) and leaves the buffer empty.
    void Release();

    // Null until the first successful append.
    const unsigned char* data() const { return storage_; }
    std::uint32_t size() const { return size_; }
    std::uint32_t capacity() const { return capacity_; }

private:
    bool GrowTo(std::uint32_t needed);
    bool UsesInlineArea() const { return storage_ == inline_; }

    unsigned char inline_[kInlineSize];
    unsigned char* storage_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t step_ = 4096;
};
