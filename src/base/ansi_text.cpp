/*
 * Converts text between UTF-16 and the ANSI or OEM code page with the two-call pattern: one call
 * measures the result, and a second writes into a string of that size. Empty input, input longer
 * than INT_MAX and any failed call all give the empty text.
 */
#include "base/ansi_text.h"

#include <windows.h>

#include <climits>

namespace {

std::string NarrowFromWide(std::wstring_view text, UINT codePage) {
    // The conversion calls take an int length, so longer text is refused rather than cut short.
    if (text.empty() || text.size() > INT_MAX) return {};
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string converted(static_cast<std::size_t>(needed), '\0');
    const int written = WideCharToMultiByte(codePage, 0, text.data(), length, converted.data(), needed, nullptr, nullptr);
    // Trimmed to what the second call reported writing; a failure (zero) leaves the empty string.
    converted.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return converted;
}

}  // namespace

std::string AnsiFromWide(std::wstring_view text) { return NarrowFromWide(text, CP_ACP); }

std::string OemFromWide(std::wstring_view text) { return NarrowFromWide(text, CP_OEMCP); }

std::wstring WideFromAnsi(std::string_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int length = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring converted(static_cast<std::size_t>(needed), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, text.data(), length, converted.data(), needed);
    converted.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return converted;
}
