#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The bytes the installing user may still write on the volume of `folder`, which need not exist
// yet: the nearest folder above it that does is asked. Nothing when no folder on the path exists
// or the system cannot tell.
std::optional<std::uint64_t> TryFreeBytesForUser(const std::wstring& folder);
