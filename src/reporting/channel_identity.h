#pragma once

#include <string>

// The distribution channel this copy of the installer belongs to. Start-up resolves it once into
// the install parameter "Qid", enciphered with key pair B; everything downstream handles only
// that ciphertext.
class CQidGlobal {
public:
    // Resolves the channel id into "Qid".
    void Init();

    // Whether this copy's channel marker carries a stamp (re-read from the marker copy; a copy
    // never taken leaves the answer as it was).
    bool IsQidStamped();

    // The id from the stamp, or from the installer's file name for an unstamped copy, stored
    // enciphered in "Qid".
    void ResolveQid();
    // The channel id as resolved, before it is enciphered; empty before ResolveQid.
    const std::wstring& ChannelId() const { return channelId_; }

private:
    std::string applicationMarker_;
    std::string identifierMarker_;
    std::string channelMarker_;
    bool stamped_ = false;
    std::wstring channelId_;
};

// The channel id this copy reports, resolved as ResolveQid does, from nothing but the program's
// own image and path: for a run that ends before start-up (a refused second install).
std::wstring ThisCopyChannelId();
