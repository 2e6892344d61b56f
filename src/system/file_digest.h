#pragma once

#include <optional>
#include <string>

// The SHA-256 of the plain file at `path`, as 64 lowercase hexadecimal digits, read whole through
// a handle that never follows a link; nothing when it is no plain file or cannot be read. What a
// record names by this digest is the file the install wrote, whatever happened to its folder since.
std::optional<std::string> Sha256OfFile(const std::wstring& path);
