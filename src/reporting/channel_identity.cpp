#include "reporting/channel_identity.h"

#include <utility>

#include "base/ansi_text.h"
#include "base/executable_path.h"
#include "reporting/channel_marker.h"
#include "reporting/string_cipher.h"

namespace {

// The markers a packaging step looks for in the executable file. Each stays whole in the file's
// constant data, and only the channel marker's id field is ever overwritten in a stamped copy.
const char kApplicationMarker[] = "ApplicationBeigin:{88073EE4-DAA9-4810-A6E8-7AB80F768ADA}:ApplicationEnd";
const char kIdentifierMarker[] = "identifierBegin:{B6296EE0-72D9-4369-9ADC-CEC4161BE6FD}:identifierEnd";
const char kChannelMarker[] = "qstart:c121764ed09c:qend";

// Reads the marker's bytes from the loaded file at run time. Through a volatile view the compiler
// can neither fold the text into the code nor assume it is what the source says, which a stamped
// copy's is not.
std::string ReadMarker(const volatile char* marker) {
    std::string text;
    for (; *marker != '\0'; ++marker) text.push_back(*marker);
    return text;
}

// The id from the stamp in `channelMarker`, or from the installer's file name when it has none.
std::wstring ChannelIdFrom(const std::string& channelMarker, bool stamped) {
    std::wstring candidate;
    if (stamped) {
        const std::string id = ParseChannelMarker(channelMarker);
        candidate = id.empty() ? std::wstring(channel::kStampedFallback) : WideFromAnsi(id);
    } else {
        candidate = ChannelCandidateFromPath(GetExecutablePath());
    }
    return LimitChannelCandidate(std::move(candidate));
}

}  // namespace

std::wstring ThisCopyChannelId() {
    const std::string marker = ReadMarker(kChannelMarker);
    return ChannelIdFrom(marker, IsStampedChannelMarker(marker));
}

void ChannelIdentity::Init() {
    applicationMarker_ = ReadMarker(kApplicationMarker);
    identifierMarker_ = ReadMarker(kIdentifierMarker);
    channelMarker_ = ReadMarker(kChannelMarker);
    ResolveChannelId();
}

bool ChannelIdentity::IsStamped() {
    if (!channelMarker_.empty()) stamped_ = IsStampedChannelMarker(channelMarker_);
    return stamped_;
}

void ChannelIdentity::ResolveChannelId() {
    channelId_ = ChannelIdFrom(channelMarker_, IsStamped());
}

std::wstring EncipheredChannelId(const std::wstring& channelId) {
    return WideFromAnsi(EncryptWithPairB(AnsiFromWide(channelId)));
}
