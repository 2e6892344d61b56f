#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace SkinUI {

// Turns the bytes of a layout file into UTF-16 text. A UTF-8 byte-order mark is dropped; bytes
// that are not valid UTF-8 become U+FFFD, so a damaged file still parses as far as its markup is sound.
std::wstring DecodeUtf8(std::span<const std::uint8_t> bytes);

// UTF-16 text must start with its byte-order mark (FF FE little-endian, FE FF big-endian); the
// mark is dropped. Without a mark, or with an odd byte count, there is no text.
std::optional<std::wstring> TryDecodeUtf16(std::span<const std::uint8_t> bytes);

}  // namespace SkinUI
