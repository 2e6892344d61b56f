/*
 * Keeps an append-only byte run: Append checks the size limit, GrowTo finds room, and Release
 * returns the buffer to its empty, unallocated state. Storage moves from null to the inline area,
 * then to one calloc'd block that realloc enlarges, and each step leaves the bytes past the
 * content zeroed.
 */
#include "base/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <limits>

ByteBuffer::ByteBuffer() { std::memset(inline_, 0, sizeof(inline_)); }

ByteBuffer::~ByteBuffer() { Release(); }

int ByteBuffer::Append(const void* data, std::uint32_t count) {
    if (data == nullptr || count == 0) return 0;
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t needed = std::uint64_t{size_} + count + kZeroTail;
    // Room for the growth step as well, so the capacity arithmetic below cannot wrap.
    if (needed + step_ > kLimit) return 0;
    if (capacity_ < needed && !GrowTo(static_cast<std::uint32_t>(needed))) return 0;
    std::memcpy(storage_ + size_, data, count);
    size_ += count;
    return 1;
}

bool ByteBuffer::GrowTo(std::uint32_t needed) {
    // Rounds the shortfall up to whole steps past the current capacity: from capacity 4096 with
    // needed 5000, 4096 * (904 / 4096 + 1) + 4096 = 8192.
    const std::uint32_t newCapacity = step_ * ((needed - capacity_) / step_ + 1) + capacity_;
    if (storage_ == nullptr) {
        if (newCapacity > kInlineSize) {
            auto* block = static_cast<unsigned char*>(std::calloc(newCapacity, 1));
            if (block == nullptr) return false;
            storage_ = block;
            capacity_ = newCapacity;
        } else {
            // The inline area may still hold content from before a Release, so it is cleared again
            // to restore the zero tail.
            std::memset(inline_, 0, sizeof(inline_));
            storage_ = inline_;
            capacity_ = kInlineSize;
        }
        size_ = 0;
        return true;
    }
    if (UsesInlineArea()) {
        auto* block = static_cast<unsigned char*>(std::calloc(newCapacity, 1));
        if (block == nullptr) return false;
        std::memcpy(block, inline_, size_);
        storage_ = block;
        capacity_ = newCapacity;
        return true;
    }
    auto* block = static_cast<unsigned char*>(std::realloc(storage_, newCapacity));
    if (block == nullptr) return false;
    // realloc leaves the added bytes undefined; zeroing from size_ onward restores the tail.
    std::memset(block + size_, 0, newCapacity - size_);
    storage_ = block;
    capacity_ = newCapacity;
    return true;
}

void ByteBuffer::Release() {
    if (storage_ != nullptr && !UsesInlineArea()) std::free(storage_);
    storage_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}
