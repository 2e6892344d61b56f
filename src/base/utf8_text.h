#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-16 text (Windows' wide strings) to and from UTF-8 without the system's code page, so text
// written on a Chinese system reads back the same on a Western one.
//
// A file name may hold an unpaired surrogate, which UTF-16 allows and Windows keeps; it is written
// as the three bytes of its code point (as WTF-8 does) so that no name is lost on the way.
std::string Utf8FromUtf16(std::wstring_view text);

// Nothing when the bytes are not such text: a truncated or overlong sequence, a stray
// continuation byte, a code point above U+10FFFF.
std::optional<std::wstring> TryUtf16FromUtf8(std::string_view text);
