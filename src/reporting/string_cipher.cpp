#include "reporting/string_cipher.h"

#include <openssl/bio.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "reporting/cipher_keys.h"

namespace {

constexpr std::size_t kBlockSize = 16;

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using UniqueCipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

struct BioChainFree {
    void operator()(BIO* chain) const { BIO_free_all(chain); }
};
using UniqueBioChain = std::unique_ptr<BIO, BioChainFree>;

const unsigned char* KeyOf(std::string_view pair) { return reinterpret_cast<const unsigned char*>(pair.data()); }
const unsigned char* IvOf(std::string_view pair) { return KeyOf(pair) + kPairKeyLength; }

// Runs one whole AES-256-CBC pass; nullopt when any step fails (for deciphering: bad padding).
std::optional<std::string> RunCipher(std::string_view pair, std::string_view input, bool encrypt) {
    if (pair.size() != kPairLength || input.size() > INT_MAX - 2 * kBlockSize) return std::nullopt;
    UniqueCipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return std::nullopt;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, KeyOf(pair), IvOf(pair), encrypt ? 1 : 0) != 1)
        return std::nullopt;

    std::string output(input.size() + kBlockSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int updateLength = 0;
    if (EVP_CipherUpdate(context.get(), out, &updateLength, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int finalLength = 0;
    if (EVP_CipherFinal_ex(context.get(), out + updateLength, &finalLength) != 1) return std::nullopt;
    output.resize(static_cast<std::size_t>(updateLength + finalLength));
    return output;
}

std::string EncodeBase64(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    BIO* encoder = BIO_new(BIO_f_base64());
    BIO* memory = BIO_new(BIO_s_mem());
    if (encoder == nullptr || memory == nullptr) {
        BIO_free(encoder);
        BIO_free(memory);
        return {};
    }
    BIO_set_flags(encoder, BIO_FLAGS_BASE64_NO_NL);
    UniqueBioChain chain(BIO_push(encoder, memory));
    if (BIO_write(chain.get(), bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()) ||
        BIO_flush(chain.get()) != 1)
        return {};
    char* encoded = nullptr;
    const long length = BIO_get_mem_data(memory, &encoded);
    if (length <= 0 || encoded == nullptr) return {};
    return std::string(encoded, static_cast<std::size_t>(length));
}

bool IsBase64Character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict one-line Base64: whole groups of four, "=" only as the last one or two characters. The
// decoder itself skips what it does not know, so anything else is refused before it sees it.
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
    BIO* decoder = BIO_new(BIO_f_base64());
    BIO* memory = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
    if (decoder == nullptr || memory == nullptr) {
        BIO_free(decoder);
        BIO_free(memory);
        return std::nullopt;
    }
    BIO_set_flags(decoder, BIO_FLAGS_BASE64_NO_NL);
    UniqueBioChain chain(BIO_push(decoder, memory));
    std::string decoded(text.size(), '\0');
    const int length = BIO_read(chain.get(), decoded.data(), static_cast<int>(decoded.size()));
    if (length <= 0) return std::nullopt;
    decoded.resize(static_cast<std::size_t>(length));
    return decoded;
}

}  // namespace

std::string EncryptString(std::string_view pair, std::string_view text) {
    if (text.empty()) return {};
    const std::optional<std::string> ciphertext = RunCipher(pair, text, true);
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
    std::optional<std::string> plain = RunCipher(pair, *ciphertext, false);
    if (!plain || plain->size() > kMaxDecipheredLength) return {};
    return *std::move(plain);
}

std::string EncryptWithPairA(std::string_view text) { return EncryptString(kKeyPairA, text); }
std::string EncryptWithPairB(std::string_view text) { return EncryptString(kKeyPairB, text); }
std::string DecryptWithPairB(std::string_view base64Text) { return DecryptString(kKeyPairB, base64Text); }
