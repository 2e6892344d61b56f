#pragma once

#include <array>
#include <string_view>

// Key material of the two ciphers. A string key pair is one 48-character block: 32 characters of
// AES-256 key followed by 16 of IV, the characters themselves being the bytes.
inline constexpr std::size_t kPairKeyLength = 32;
inline constexpr std::size_t kPairIvLength = 16;
inline constexpr std::size_t kPairLength = kPairKeyLength + kPairIvLength;

// Pair A enciphers the install report; the statistics service holds the same pair.
inline constexpr std::string_view kKeyPairA = "4166EC5E4099D473777A439D20CE779345C7FFEADC0202B7";
// Pair B enciphers the channel id wherever it is stored.
inline constexpr std::string_view kKeyPairB = "38BDE8580D5227FEC93BE5F8ED07B7FE119EEA41B6E152FF";

static_assert(kKeyPairA.size() == kPairLength && kKeyPairB.size() == kPairLength);

// The skin resource's AES key and IV, assembled when asked for so that neither appears whole in
// the executable.
struct ResourceKeyMaterial {
    std::array<unsigned char, 32> key;
    std::array<unsigned char, 16> iv;
};
ResourceKeyMaterial AssembleResourceKey();
