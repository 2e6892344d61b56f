#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Turns fuzz bytes into the wide text the parsers take: little-endian UTF-16 code units.
inline std::wstring WideFromFuzzBytes(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<wchar_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

// Splits wide text at NUL characters into separate pieces (arguments, lines).
inline std::vector<std::wstring> SplitAtNul(const std::wstring& text) {
    std::vector<std::wstring> pieces(1);
    for (wchar_t c : text) {
        if (c == L'\0') {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}
