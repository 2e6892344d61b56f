/*
 * Keeps the install parameter table as a map of text to text. Numbers and flags are stored as
 * decimal text and read back through ParseDecimal, and GetInstallParams hands out the one
 * process-wide table.
 */
#include "params/install_params.h"

#include <climits>
#include <cwctype>

namespace {

// Reads decimal text the way the table's flags and numbers are read.
int ParseDecimal(const std::wstring& text) {
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(text[at])) ++at;
    bool negative = false;
    // Only one sign is taken: "+-5" reads as 0 because the second sign is not a digit.
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';

    // Saturates instead of wrapping, as the C library's conversion does on overflow.
    long long magnitude = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        magnitude = magnitude * 10 + (text[at] - L'0');
        // Capping at INT_MAX + 1 lets "-99999999999" end exactly at INT_MIN, while the positive
        // side is clamped to INT_MAX below.
        if (magnitude > static_cast<long long>(INT_MAX) + 1) magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long value = negative ? -magnitude : magnitude;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

}  // namespace

std::wstring InstallParams::GetString(const std::wstring& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::wstring() : found->second;
}

void InstallParams::SetString(const std::wstring& key, const std::wstring& value) { values_[key] = value; }

int InstallParams::GetInt(const std::wstring& key) const { return ParseDecimal(GetString(key)); }

void InstallParams::SetInt(const std::wstring& key, int value) { SetString(key, std::to_wstring(value)); }

InstallParams* GetInstallParams() {
    static InstallParams params;
    return &params;
}

ShortcutChoices ShortcutChoicesFrom(const InstallParams& params) {
    // An absent key reads as 0, so that shortcut is not chosen, whatever ShortcutChoices' own
    // defaults say.
    return ShortcutChoices{.startMenu = params.GetInt(param::kStartMenu) != 0,
                           .desktop = params.GetInt(param::kDesktopShortcut) != 0};
}
