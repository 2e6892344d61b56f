#include "system/file_write.h"

#include <algorithm>

namespace {
// One call writes at most this much, so the count always fits the call's 32-bit parameter.
constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
}  // namespace

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(std::min(size, kLargestWrite));
        if (!WriteFile(file, bytes, piece, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}
