/*
 * Turns file bytes into UTF-16 text. The bytes are read either as UTF-8, with damaged sequences
 * replaced, or as UTF-16 marked by its byte-order mark. Code points above U+FFFF become surrogate
 * pairs.
 */
#include "toolkit/markup/text_decoding.h"

namespace SkinUI {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// For U+1F600, the offset 0xF600 splits into 0x3D and 0x200, giving 0xD83D and then 0xDE00.
void AppendCodePoint(std::wstring& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<wchar_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
}

}  // namespace

std::wstring DecodeUtf8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
    std::wstring out;
    // Only four-byte sequences yield two units, so the byte count bounds the length.
    out.reserve(bytes.size() - i);
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        int trailing = 0;
        char32_t cp = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            trailing = 1, cp = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            trailing = 2, cp = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            trailing = 3, cp = lead & 0x07, smallest = 0x10000;
        } else {
            // A stray continuation byte, or a lead of F8 or above, becomes one replacement
            // character.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool complete = true;
        for (int k = 0; k < trailing; ++k, ++j) {
            // On a missing or non-continuation byte, j stays on it: E2 82 41 gives U+FFFD and then
            // 'A'.
            if (j >= bytes.size() || (bytes[j] & 0xC0) != 0x80) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (bytes[j] & 0x3F);
        }
        // smallest rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it becomes
        // U+FFFD.
        if (!complete || cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i = j;  // resume at the first byte that did not belong to the sequence
            continue;
        }
        AppendCodePoint(out, cp);
        i = j;
    }
    return out;
}

std::optional<std::wstring> TryDecodeUtf16(std::span<const std::uint8_t> bytes) {
    // A file holding only the mark gives empty text, not nothing.
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
    bool bigEndian;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bigEndian = false;
    } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        bigEndian = true;
    } else {
        return std::nullopt;
    }
    std::wstring out;
    out.reserve(bytes.size() / 2 - 1);
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        // Units are copied as they are, so unpaired surrogates pass through.
        const unsigned hi = bigEndian ? bytes[i] : bytes[i + 1];
        const unsigned lo = bigEndian ? bytes[i + 1] : bytes[i];
        out.push_back(static_cast<wchar_t>((hi << 8) | lo));
    }
    return out;
}

}  // namespace SkinUI
