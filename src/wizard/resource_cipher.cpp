/*
 * Deciphers an embedded resource with AES in CFB mode, using the key and IV from
 * AssembleResourceKey. The output buffer is the same size as the input, and it is appended to the
 * caller's vector only after deciphering succeeds.
 */
#include "wizard/resource_cipher.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include "reporting/cipher_keys.h"

bool DecryptResource(const void* data, std::size_t size, std::vector<unsigned char>& plain) {
    if (data == nullptr || size == 0) return false;
    const ResourceKeyMaterial material = AssembleResourceKey();
    // CFB is a stream mode, so it gives exactly as many bytes as it takes in; the buffer is sized
    // to the input.
    std::vector<unsigned char> deciphered(size);
    try {
        CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption decryption(material.key.data(), material.key.size(),
                                                                  material.iv.data());
        CryptoPP::StringSource source(static_cast<const CryptoPP::byte*>(data), size, true,
                                      new CryptoPP::StreamTransformationFilter(
                                          decryption, new CryptoPP::ArraySink(deciphered.data(), deciphered.size())));
    } catch (const CryptoPP::Exception&) {
        // A failure leaves `plain` untouched.
        return false;
    }
    plain.insert(plain.end(), deciphered.begin(), deciphered.end());
    return true;
}
