#include "reporting/string_cipher.h"

// OpenSSL's block functions, not its EVP layer: EVP fetches ciphers through the provider table,
// which links every algorithm the library was built with (about 0.7 MB of the installer), where
// one AES-256-CBC pass and one-line Base64 need only the AES and Base64 blocks themselves.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "reporting/cipher_keys.h"

namespace {

constexpr std::size_t kBlockSize = AES_BLOCK_SIZE;
constexpr int kKeyBits = 256;

const unsigned char* KeyOf(std::string_view pair) { return reinterpret_cast<const unsigned char*>(pair.data()); }
const unsigned char* IvOf(std::string_view pair) { return KeyOf(pair) + kPairKeyLength; }

unsigned char* BytesOf(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// AES-256-CBC with PKCS#7 padding: one to sixteen bytes, each holding the count.
std::optional<std::string> Encipher(std::string_view pair, std::string_view plain) {
    if (pair.size() != kPairLength || plain.size() > INT_MAX - 2 * kBlockSize) return std::nullopt;
    AES_KEY key;
    if (AES_set_encrypt_key(KeyOf(pair), kKeyBits, &key) != 0) return std::nullopt;
    const std::size_t padding = kBlockSize - plain.size() % kBlockSize;
    std::string padded(plain);
    padded.append(padding, static_cast<char>(padding));
    unsigned char iv[kBlockSize];
    std::copy_n(IvOf(pair), kBlockSize, iv);
    std::string output(padded.size(), '\0');
    AES_cbc_encrypt(BytesOf(padded), BytesOf(output), padded.size(), &key, iv, AES_ENCRYPT);
    return output;
}

// The inverse; nullopt for a length that is not whole blocks or padding that is not PKCS#7.
std::optional<std::string> Decipher(std::string_view pair, std::string_view ciphertext) {
    if (pair.size() != kPairLength || ciphertext.empty() || ciphertext.size() % kBlockSize != 0) return std::nullopt;
    AES_KEY key;
    if (AES_set_decrypt_key(KeyOf(pair), kKeyBits, &key) != 0) return std::nullopt;
    unsigned char iv[kBlockSize];
    std::copy_n(IvOf(pair), kBlockSize, iv);
    std::string input(ciphertext);
    std::string output(input.size(), '\0');
    AES_cbc_encrypt(BytesOf(input), BytesOf(output), input.size(), &key, iv, AES_DECRYPT);
    const std::size_t padding = static_cast<unsigned char>(output.back());
    if (padding == 0 || padding > kBlockSize) return std::nullopt;
    for (std::size_t i = output.size() - padding; i < output.size(); ++i)
        if (static_cast<unsigned char>(output[i]) != padding) return std::nullopt;
    output.resize(output.size() - padding);
    return output;
}

std::string EncodeBase64(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX / 4 * 3 - 3) return {};
    std::string encoded((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int length = EVP_EncodeBlock(BytesOf(encoded), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    if (length <= 0) return {};
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict one-line Base64: whole groups of four, "=" only as the last one or two characters.
// Anything else is refused before the decoder sees it.
bool IsStrictBase64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return false;
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Character(text[i])) return false;
    return true;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
    if (!IsStrictBase64(text) || text.size() > INT_MAX) return std::nullopt;
    std::string decoded(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(BytesOf(decoded), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) return std::nullopt;
    // The block decoder gives three bytes for every group, the padded last one included.
    std::size_t padding = 0;
    while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
    decoded.resize(static_cast<std::size_t>(length) - padding);
    if (decoded.empty()) return std::nullopt;
    return decoded;
}

}  // namespace

std::string EncryptString(std::string_view pair, std::string_view text) {
    if (text.empty()) return {};
    const std::optional<std::string> ciphertext = Encipher(pair, text);
    return ciphertext ? EncodeBase64(*ciphertext) : std::string();
}

std::string DecryptString(std::string_view pair, std::string_view base64Text) {
    if (base64Text.empty()) return {};
    // Padding takes one to sixteen bytes: a longer ciphertext cannot decipher within the limit,
    // and its text is refused before anything is decoded.
    constexpr std::size_t kMaxCiphertextLength = kMaxDecipheredLength + kBlockSize;
    if (base64Text.size() > (kMaxCiphertextLength + 2) / 3 * 4) return {};
    const std::optional<std::string> ciphertext = DecodeBase64(base64Text);
    if (!ciphertext || ciphertext->size() % kBlockSize != 0) return {};
    if (ciphertext->size() > kMaxCiphertextLength) return {};
    std::optional<std::string> plain = Decipher(pair, *ciphertext);
    if (!plain || plain->size() > kMaxDecipheredLength) return {};
    return *std::move(plain);
}

std::string EncryptWithPairA(std::string_view text) { return EncryptString(kKeyPairA, text); }
std::string EncryptWithPairB(std::string_view text) { return EncryptString(kKeyPairB, text); }
std::string DecryptWithPairB(std::string_view base64Text) { return DecryptString(kKeyPairB, base64Text); }
