#pragma once

#include <string>

// A channel id as resolved, and why a stamp in the signature was passed over (empty when there
// was nothing to pass over), for the log.
struct ResolvedChannel {
    std::wstring id;
    std::wstring note;
};

// The distribution channel this copy of the installer belongs to. Start-up resolves it once, as
// plain text; it is enciphered only where it is stored.
class ChannelIdentity {
public:
    // Reads the markers and resolves the channel id.
    void Init();

    // Whether this copy's channel marker carries a stamp (re-read from the marker copy; a copy
    // never taken leaves the answer as it was).
    bool IsStamped();

    // The id from the stamp in the signature, else from the marker's stamp, else from the
    // installer's file name for an unstamped copy.
    void ResolveChannelId();
    // The channel id as resolved; empty before ResolveChannelId.
    const std::wstring& ChannelId() const { return channelId_; }
    // Why a stamp in the signature was passed over; empty when nothing was.
    const std::wstring& Note() const { return note_; }

private:
    std::string applicationMarker_;
    std::string identifierMarker_;
    std::string channelMarker_;
    bool stamped_ = false;
    std::wstring channelId_;
    std::wstring note_;
};

// The channel this copy reports, resolved as ResolveChannelId does, from nothing but the program's
// own image, file and path: for a run that ends before start-up (a refused second install).
ResolvedChannel ThisCopyChannel();

// The channel id as the product reads it where it is stored ("AppSpreaderID", "Spreader"):
// enciphered with key pair B, as 8-bit Base64 text.
std::wstring EncipheredChannelId(const std::wstring& channelId);
