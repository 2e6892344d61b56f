#include "payload/archive_streams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "system/file_write.h"

namespace {

HRESULT LastErrorResult() {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}

}  // namespace

Z7_COM7F_IMF(CArchiveFileInStream::Read(void* data, UInt32 size, UInt32* processedSize)) {
    if (processedSize != nullptr) *processedSize = 0;
    DWORD got = 0;
    if (!ReadFile(file_.get(), data, size, &got, nullptr)) return LastErrorResult();
    if (processedSize != nullptr) *processedSize = got;
    return S_OK;
}

Z7_COM7F_IMF(CArchiveFileInStream::Seek(Int64 offset, UInt32 seekOrigin, UInt64* newPosition)) {
    if (seekOrigin > FILE_END) return STG_E_INVALIDFUNCTION;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file_.get(), distance, &position, seekOrigin)) return LastErrorResult();
    if (newPosition != nullptr) *newPosition = static_cast<UInt64>(position.QuadPart);
    return S_OK;
}

Z7_COM7F_IMF(CArchiveMemoryInStream::Read(void* data, UInt32 size, UInt32* processedSize)) {
    const UInt64 left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const auto count = static_cast<UInt32>(std::min<UInt64>(size, left));
    if (count != 0) {
        std::memcpy(data, bytes_.data() + position_, count);
        ReleasePassedPages(position_, position_ + count);
    }
    position_ += count;
    if (processedSize != nullptr) *processedSize = count;
    return S_OK;
}

void CArchiveMemoryInStream::ReleasePassedPages(UInt64 start, UInt64 end) const {
    // From the page the read began in to the one it ended in, which stays: the next read of the
    // same stream goes on there. Only whole pages of the archive's own bytes are let go.
    constexpr std::uintptr_t kPageSize = 4096;  // every x86 Windows
    const auto base = reinterpret_cast<std::uintptr_t>(bytes_.data());
    const std::uintptr_t archiveFirstPage = (base + kPageSize - 1) & ~(kPageSize - 1);
    const std::uintptr_t first = std::max(archiveFirstPage, static_cast<std::uintptr_t>(base + start) & ~(kPageSize - 1));
    const std::uintptr_t last = static_cast<std::uintptr_t>(base + end) & ~(kPageSize - 1);
    // Unlocking pages that were never locked takes them out of the working set (and answers
    // ERROR_NOT_LOCKED); they stay in memory among the system's standby pages, or are read from
    // the image again when touched. (A reset of the range would let them go under Wine too, which
    // ignores the unlock, but where Wine holds the image in memory of its own rather than mapped
    // from the file, a reset page comes back as zeros.)
    if (last > first) VirtualUnlock(reinterpret_cast<void*>(first), last - first);
}

Z7_COM7F_IMF(CArchiveMemoryInStream::Seek(Int64 offset, UInt32 seekOrigin, UInt64* newPosition)) {
    Int64 base = 0;
    switch (seekOrigin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<Int64>(position_); break;
        case STREAM_SEEK_END: base = static_cast<Int64>(bytes_.size()); break;
        default: return STG_E_INVALIDFUNCTION;
    }
    // Past the end is allowed (reads there give nothing); before the start is not.
    if (offset < 0 && -offset > base) return HRESULT_WIN32_ERROR_NEGATIVE_SEEK;
    position_ = static_cast<UInt64>(base + offset);
    if (newPosition != nullptr) *newPosition = position_;
    return S_OK;
}

Z7_COM7F_IMF(CItemFileOutStream::Write(const void* data, UInt32 size, UInt32* processedSize)) {
    if (processedSize != nullptr) *processedSize = 0;
    if (!file_) return E_FAIL;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // What is gathered goes first, whenever a piece would not fit or goes straight to the file:
    // the bytes reach the file in the order they came.
    if (size >= kDirectWriteSize || gathered_.size() + size > kGatherSize) RINOK(Flush())
    if (size >= kDirectWriteSize) {
        // Large enough already (the branch filter hands its output on in pieces of 256 KB):
        // straight to the file, without a copy.
        if (!WriteAll(file_.get(), bytes, size)) return LastErrorResult();
    } else {
        gathered_.insert(gathered_.end(), bytes, bytes + size);
    }
    if (processedSize != nullptr) *processedSize = size;
    return S_OK;
}

HRESULT CItemFileOutStream::Flush() {
    if (gathered_.empty()) return S_OK;
    const bool written = WriteAll(file_.get(), gathered_.data(), gathered_.size());
    gathered_.clear();
    return written ? S_OK : LastErrorResult();
}

HRESULT CItemFileOutStream::Complete(UniqueFileHandle& file) {
    const HRESULT result = file_ ? Flush() : S_OK;
    file = std::move(file_);
    return result;
}
