/*
 * Converts between Windows UTF-16 wide strings and UTF-8 by hand. The encoder joins surrogate
 * pairs where it finds them and writes any other unit as its own code point. The decoder checks
 * each sequence's lead byte, continuation bytes and range, then appends the result as UTF-16.
 */
#include "base/utf8_text.h"

#include <cstdint>

namespace {

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The byte count follows the code point's size. For example, U+00E9 gives 0xC3 (0xC0 | 3) then
// 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Above U+FFFF, the value less 0x10000 is split into two ten-bit halves. For example, U+1F600
// leaves 0xF600, which gives 0xD83D then 0xDE00.
void AppendUtf16(std::wstring& out, std::uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out += static_cast<wchar_t>(codePoint);
        return;
    }
    codePoint -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (codePoint >> 10));
    out += static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
}

}  // namespace

std::string Utf8FromUtf16(std::wstring_view text) {
    std::string out;
    // Each unit yields at least one byte, so the input length is a lower bound on the output
    // length.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The unit goes through uint16_t so it is read as an unsigned 16-bit value.
        std::uint32_t unit = static_cast<std::uint16_t>(text[i]);
        if (IsHighSurrogate(unit) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
            const std::uint32_t low = static_cast<std::uint16_t>(text[++i]);
            // Joins a pair: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. An
            // unpaired surrogate skips this step and is encoded alone as three bytes.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
    }
    return out;
}

std::optional<std::wstring> TryUtf16FromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        std::uint32_t smallest = 0;
        if (lead < 0x80) {
            length = 1, codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, codePoint = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, codePoint = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, codePoint = lead & 0x07, smallest = 0x10000;
        } else {
            return std::nullopt;
        }
        // This check comes before the continuation loop so the loop never reads past the end.
        // Since i < size, the subtraction cannot wrap.
        if (text.size() - i < length) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Rejects overlong forms (C0 80 gives 0, which is below 0x80) and values above U+10FFFF,
        // such as F4 90 80 80. A surrogate's three-byte form passes, so Utf8FromUtf16's output
        // reads back.
        if (codePoint < smallest || codePoint > 0x10FFFF) return std::nullopt;
        AppendUtf16(out, codePoint);
        i += length;
    }
    return out;
}
