/*
 * Parses and checks the channel marker text and derives channel-id candidates. A stamped marker
 * yields its id field, and an unstamped copy falls back to its executable name plus a suffix.
 * Every candidate is shortened to kKeptLength units.
 */
#include "reporting/channel_marker.h"

#include <algorithm>
#include <vector>

namespace {

// Always returns at least one field: "a:b" gives "a" and "b", a text with no colon gives itself,
// and a trailing colon adds an empty last field.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t colon = text.find(':');
        fields.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) return fields;
        text.remove_prefix(colon + 1);
    }
}

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

bool IsValidChannelId(std::string_view id) {
    // The length cap is the placeholder's twelve characters, since a stamp must fit in its place.
    if (id.empty() || id.size() > channel::kPlaceholder.size() || id == channel::kPlaceholder) return false;
    return std::all_of(id.begin(), id.end(), [](char c) { return c >= '!' && c <= '~' && c != ':' && c != '#'; });
}

bool IsStampedChannelMarker(std::string_view marker) {
    return marker.find("qstart") != std::string_view::npos && marker.find("qend") != std::string_view::npos &&
           marker.find(channel::kPlaceholder) == std::string_view::npos;
}

std::string ParseChannelMarker(std::string_view marker) {
    if (marker.empty()) return {};
    const std::vector<std::string_view> fields = SplitAtColons(marker);
    if (fields.size() != 3 || fields[0] != "qstart" || fields[2] != "qend") return {};
    // Padding is cut at the first "#", so "qstart:abc#########:qend" gives "abc".
    return std::string(fields[1].substr(0, fields[1].find('#')));
}

std::wstring ChannelCandidateFromPath(std::wstring_view executablePath) {
    std::size_t separator = executablePath.rfind(L'\\');
    if (separator == std::wstring_view::npos) separator = executablePath.rfind(L'/');
    std::wstring_view name = separator == std::wstring_view::npos ? std::wstring_view() : executablePath.substr(separator + 1);
    // With no dot, rfind gives npos and the whole name is kept; "setup.v2.exe" gives "setup.v2".
    name = name.substr(0, name.rfind(L'.'));
    return std::wstring(name) + std::wstring(channel::kSuffix);
}

std::wstring LimitChannelCandidate(std::wstring candidate) {
    if (candidate.size() <= channel::kKeptLength) return candidate;
    std::size_t kept = channel::kKeptLength;
    if (IsHighSurrogate(candidate[kept - 1])) --kept;
    candidate.resize(kept);
    return candidate;
}
