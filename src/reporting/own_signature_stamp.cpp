#include "reporting/own_signature_stamp.h"

#include <windows.h>

#include <utility>

#include "base/executable_path.h"
#include "base/unique_resource.h"
#include "system/long_path.h"

namespace {

// The program's own file, open for reading while others may read, replace or delete it.
class OwnFile final : public FileBytes {
public:
    explicit OwnFile(UniqueFileHandle file) : file_(std::move(file)) {
        LARGE_INTEGER size{};
        if (file_ && GetFileSizeEx(file_.get(), &size)) size_ = static_cast<std::uint64_t>(size.QuadPart);
    }

    std::uint64_t Size() const override { return size_; }

    bool Read(std::uint64_t offset, std::span<std::uint8_t> into) const override {
        // Every read here is bounded by kMaxCertificateTableSize, so one call asks for all of it.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        return into.size() <= kMaxCertificateTableSize &&
               ReadFile(file_.get(), into.data(), static_cast<DWORD>(into.size()), &read, &at) && read == into.size();
    }

private:
    UniqueFileHandle file_;
    std::uint64_t size_ = 0;
};

}  // namespace

SignatureStamp ReadOwnSignatureStamp() {
    const std::wstring path = GetExecutablePath();
    UniqueFileHandle file(CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (path.empty() || !file) return {SignatureStampStatus::Unreadable, {}};
    return ReadSignatureStamp(OwnFile(std::move(file)));
}
