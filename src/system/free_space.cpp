#include "system/free_space.h"

#include <windows.h>

std::optional<std::uint64_t> TryFreeBytesForUser(const std::wstring& folder) {
    std::wstring candidate = folder;
    while (!candidate.empty()) {
        ULARGE_INTEGER available{};
        // The quota-aware figure: what this user may write, not what the volume has in all.
        if (GetDiskFreeSpaceExW(candidate.c_str(), &available, nullptr, nullptr)) return available.QuadPart;
        const std::size_t separator = candidate.find_last_of(L"/\\", candidate.size() > 1 ? candidate.size() - 2 : 0);
        if (separator == std::wstring::npos) return std::nullopt;
        // Keep the separator: "C:\" names the root where "C:" would name the current folder.
        candidate.resize(separator + 1);
        if (candidate.size() <= 1) return std::nullopt;
    }
    return std::nullopt;
}
