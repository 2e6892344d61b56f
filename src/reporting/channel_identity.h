#pragma once

#include <string>

// The distribution channel this copy of the installer belongs to. Start-up resolves it once, as
// plain text; it is enciphered only where it is stored.
class ChannelIdentity {
public:
    // Reads the markers and resolves the channel id.
    void Init();

    // Whether this copy's channel marker carries a stamp (re-read from the marker copy; a copy
    // never taken leaves the answer as it was).
    bool IsStamped();

    // The id from the stamp, or from the installer's file name for an unstamped copy.
    void ResolveChannelId();
    // The channel id as resolved; empty before ResolveChannelId.
    const std::wstring& ChannelId() const { return channelId_; }

private:
    std::string applicationMarker_;
    std::string identifierMarker_;
    std::string channelMarker_;
    bool stamped_ = false;
    std::wstring channelId_;
};

// The channel id this copy reports, resolved as ResolveChannelId does, from nothing but the program's
// own image and path: for a run that ends before start-up (a refused second install).
std::wstring ThisCopyChannelId();

// The channel id as the product reads it where it is stored ("AppSpreaderID", "Spreader"):
// enciphered with key pair B, as 8-bit Base64 text.
std::wstring EncipheredChannelId(const std::wstring& channelId);
