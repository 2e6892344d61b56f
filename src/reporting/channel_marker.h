#pragma once

#include <string>
#include <string_view>

// The channel marker's form and the channel id candidates, apart from where they come from.
//
// An unstamped copy carries "qstart:" + placeholder + ":qend"; a packaging step may overwrite the
// placeholder in a copy with an id padded with "#" to the same length.
namespace channel {
inline constexpr std::string_view kPlaceholder = "c121764ed09c";
// Follows the file name of an unstamped copy.
inline constexpr std::wstring_view kSuffix = L"ql";
// Used when a stamped marker holds no usable id.
inline constexpr std::wstring_view kStampedFallback = L"gfql";
// Candidates longer than this keep only their first kKeptLength units.
inline constexpr std::size_t kKeptLength = 11;
}  // namespace channel

// The rule every id a stamp is given obeys: 1 to 12 printable ASCII characters other than space,
// ":" and "#", and not the placeholder (which would read as unstamped in a marker).
bool IsValidChannelId(std::string_view id);

// True when the marker text names a stamp: it holds "qstart" and "qend" and not the placeholder.
bool IsStampedChannelMarker(std::string_view marker);

// The id of a marker of the form "qstart:<id>:qend", cut before its first "#"; empty for any
// other form (other than exactly three ":"-separated fields, or the wrong first or last field).
std::string ParseChannelMarker(std::string_view marker);

// An unstamped copy's candidate: its file name without the last extension, followed by "ql".
std::wstring ChannelCandidateFromPath(std::wstring_view executablePath);

// The candidate as stored: its first eleven units when it has twelve or more. A surrogate pair is
// never split; its first half is dropped with the second.
std::wstring LimitChannelCandidate(std::wstring candidate);
