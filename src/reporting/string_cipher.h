#pragma once

#include <string>
#include <string_view>

// The string cipher: AES-256-CBC with PKCS#7 padding under a 48-character key pair (see
// cipher_keys.h), its ciphertext carried as one line of standard Base64. Texts are 8-bit; callers
// convert from and to UTF-16 with the ANSI code page.
//
// Every function returns the empty string for an empty input and for any failure, the one value
// no successful call produces from a non-empty input.

// The longest plain text a ciphertext may decipher to; a longer ciphertext is refused whole.
inline constexpr std::size_t kMaxDecipheredLength = 3072;

std::string EncryptString(std::string_view pair, std::string_view text);
// Refuses text that is not strict one-line Base64, ciphertext that is not whole blocks, a plain
// text longer than kMaxDecipheredLength bytes, and padding that does not check out.
std::string DecryptString(std::string_view pair, std::string_view base64Text);

std::string EncryptWithPairA(std::string_view text);
std::string EncryptWithPairB(std::string_view text);
std::string DecryptWithPairB(std::string_view base64Text);
