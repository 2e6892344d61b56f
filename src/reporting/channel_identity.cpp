#include "reporting/channel_identity.h"

#include <utility>

#include "base/ansi_text.h"
#include "base/executable_path.h"
#include "reporting/channel_marker.h"
#include "reporting/own_signature_stamp.h"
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

// Why a stamp in the signature was passed over, for the log; nothing for a copy that simply has
// no signature or no stamp.
std::wstring SignatureStampNote(SignatureStampStatus status) {
    const wchar_t* reason = L"";
    switch (status) {
        case SignatureStampStatus::Stamped:
        case SignatureStampStatus::NotSigned:
        case SignatureStampStatus::NotStamped: return {};
        case SignatureStampStatus::DamagedHeaders: reason = L"the program's PE headers are damaged"; break;
        case SignatureStampStatus::DamagedTable: reason = L"the certificate table is damaged"; break;
        case SignatureStampStatus::DamagedSignature: reason = L"the signature is not whole PKCS#7"; break;
        case SignatureStampStatus::InvalidId: reason = L"its channel id breaks the rule for ids"; break;
        case SignatureStampStatus::SeveralStamps: reason = L"the signature carries more than one"; break;
        case SignatureStampStatus::Unreadable: reason = L"the program's own file could not be read"; break;
    }
    return std::wstring(L"channel stamp in the signature not used: ") + reason;
}

// The channel from the stamp in the signature, else the stamp in `channelMarker`, else the
// installer's file name.
ResolvedChannel ChannelFrom(const std::string& channelMarker, bool stamped) {
    const SignatureStamp signature = ReadOwnSignatureStamp();
    std::wstring candidate;
    if (signature.status == SignatureStampStatus::Stamped) {
        candidate.assign(signature.id.begin(), signature.id.end());  // printable ASCII, by the id rule
    } else if (stamped) {
        const std::string id = ParseChannelMarker(channelMarker);
        candidate = id.empty() ? std::wstring(channel::kStampedFallback) : WideFromAnsi(id);
    } else {
        candidate = ChannelCandidateFromPath(GetExecutablePath());
    }
    return {LimitChannelCandidate(std::move(candidate)), SignatureStampNote(signature.status)};
}

}  // namespace

ResolvedChannel ThisCopyChannel() {
    const std::string marker = ReadMarker(kChannelMarker);
    return ChannelFrom(marker, IsStampedChannelMarker(marker));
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
    ResolvedChannel resolved = ChannelFrom(channelMarker_, IsStamped());
    channelId_ = std::move(resolved.id);
    note_ = std::move(resolved.note);
}

std::wstring EncipheredChannelId(const std::wstring& channelId) {
    return WideFromAnsi(EncryptWithPairB(AnsiFromWide(channelId)));
}
