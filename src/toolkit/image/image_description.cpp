/*
 * Parses an image attribute's text into an ImageDescription and gives the names and scales under
 * which an image is looked up. Parsing first takes the whole text as the name, so a bare name
 * needs nothing more. Any key='value' pairs then overwrite fields, and a file or res key replaces
 * that name. ScaledImageName and ImageScalesToTry together give the names to try for a window's
 * scale, best first.
 */
#include "toolkit/image/image_description.h"

#include <algorithm>
#include <iterator>

#include "toolkit/attributes/attribute_values.h"

namespace SkinUI {
namespace {

// Every control character and the space count as blanks.
bool IsBlank(wchar_t c) { return c <= L' '; }

// Keys match case-sensitively, and an unknown key is ignored.
void ApplyKey(ImageDescription& description, std::wstring_view key, std::wstring_view value) {
    if (key == L"file" || key == L"res") {
        description.name.assign(value);
    } else if (key == L"restype") {
        description.resourceType.assign(value);
    } else if (key == L"dest" || key == L"source" || key == L"corner") {
        // A quad that fails to parse leaves the field as it was.
        if (const std::optional<Rect> quad = TryParseQuad(value)) {
            Rect& field = key == L"dest" ? description.dest : key == L"source" ? description.source : description.corner;
            field = *quad;
        }
    } else if (key == L"mask") {
        AssignColor(description.mask, value);
    } else if (key == L"fade") {
        // Written as 0..255; a larger or negative number is held to that range rather than wrapped.
        if (const std::optional<int> fade = TryParseInt(value)) description.fade = static_cast<std::uint8_t>(std::clamp(*fade, 0, 255));
    } else if (key == L"hole") {
        // Only "true", in any case, sets the flag; any other value clears it.
        description.hole = EqualsNoCase(value, L"true");
    } else if (key == L"xtiled") {
        description.xtiled = EqualsNoCase(value, L"true");
    } else if (key == L"ytiled") {
        description.ytiled = EqualsNoCase(value, L"true");
    } else if (key == L"hsl") {
        description.hsl = EqualsNoCase(value, L"true");
    }
}

// Reads pairs of the form key='value'. Blanks are allowed around the '=' and before each key. The
// value runs up to the next quote, so a value cannot contain a quote.
void ApplyPairs(ImageDescription& description, std::wstring_view text) {
    std::size_t pos = 0;
    const auto skipBlanks = [&] {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
    };
    while (pos < text.size()) {
        skipBlanks();
        const std::size_t keyStart = pos;
        while (pos < text.size() && text[pos] != L'=' && !IsBlank(text[pos])) ++pos;
        const std::wstring_view key = text.substr(keyStart, pos - keyStart);
        skipBlanks();
        // A key with no '=' after it ends parsing. A bare name such as icon.png ends here and
        // keeps the name set by the caller.
        if (pos >= text.size() || text[pos] != L'=') return;
        ++pos;
        skipBlanks();
        if (pos >= text.size() || text[pos] != L'\'') return;
        ++pos;
        const std::size_t close = text.find(L'\'', pos);
        if (close == std::wstring_view::npos) return;
        const std::wstring_view value = text.substr(pos, close - pos);
        // An empty value, as in dest='', is skipped and leaves the field untouched.
        if (!value.empty()) ApplyKey(description, key, value);
        pos = close + 1;
        // The closing quote must be followed by a space. A tab or any other character ends
        // parsing, and so does the end of the text.
        if (pos >= text.size() || text[pos] != L' ') return;
    }
}

}  // namespace

ImageDescription ParseImageDescription(std::wstring_view text) {
    ImageDescription description;
    description.name.assign(text);
    ApplyPairs(description, text);
    return description;
}

std::wstring ScaledImageName(std::wstring_view name, int scalePercent) {
    if (scalePercent == 100) return std::wstring(name);
    const std::wstring suffix = L"@" + std::to_wstring(scalePercent) + L".";
    std::wstring scaled;
    for (const wchar_t c : name) {
        if (c == L'.') {
            scaled += suffix;
        } else {
            scaled.push_back(c);
        }
    }
    return scaled;
}

std::vector<int> ImageScalesToTry(int scalePercent) {
    std::vector<int> scales;
    // Any scale at or below 100 tries only the plain image.
    if (scalePercent <= 100) return {100};
    // For example, a window at 160 tries 175, 200, 250, 300 and 400, then 150 and 125, then 100.
    for (const int scale : kImageScales) {
        if (scale >= scalePercent) scales.push_back(scale);
    }
    for (auto it = std::rbegin(kImageScales); it != std::rend(kImageScales); ++it) {
        if (*it < scalePercent) scales.push_back(*it);
    }
    scales.push_back(100);
    return scales;
}

}  // namespace SkinUI
