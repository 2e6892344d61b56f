#include "payload/archive_streams.h"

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

Z7_COM7F_IMF(CItemFileOutStream::Write(const void* data, UInt32 size, UInt32* processedSize)) {
    if (processedSize != nullptr) *processedSize = 0;
    if (!file_) return E_FAIL;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (gatheredSize_ + size > kGatherSize) RINOK(Flush())
    if (size >= kGatherSize) {
        // Already large: straight to the file, without a copy.
        if (!WriteAll(file_.get(), bytes, size)) return LastErrorResult();
    } else {
        if (!gathered_) gathered_ = std::make_unique<unsigned char[]>(kGatherSize);
        std::memcpy(gathered_.get() + gatheredSize_, bytes, size);
        gatheredSize_ += size;
    }
    if (processedSize != nullptr) *processedSize = size;
    return S_OK;
}

HRESULT CItemFileOutStream::Flush() {
    if (gatheredSize_ == 0) return S_OK;
    const bool written = WriteAll(file_.get(), gathered_.get(), gatheredSize_);
    gatheredSize_ = 0;
    return written ? S_OK : LastErrorResult();
}

HRESULT CItemFileOutStream::Complete(UniqueFileHandle& file) {
    const HRESULT result = file_ ? Flush() : S_OK;
    file = std::move(file_);
    return result;
}
