/*
 * Computes the SHA-256 of one file as lowercase hexadecimal through the CryptoAPI. Sha256OfFile
 * opens the name itself without following a link, refuses links and folders by the handle's
 * attributes, then reads the file in 64 KiB pieces into a Sha256 object. That object acquires a
 * key-less provider context and a hash in its constructor and releases them in reverse order on
 * destruction. Any failing step yields nothing, never a partial digest.
 */
#include "system/file_digest.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "base/unique_resource.h"

namespace {

// A cryptographic provider context and a hash object, each released once.
class Sha256 {
public:
    Sha256() {
        // CRYPT_VERIFYCONTEXT needs no key container; the provider type is one that offers
        // CALG_SHA_256.
        if (!CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
            // Reset to 0 so the destructor skips the release and usable() reports false.
            provider_ = 0;
            return;
        }
        if (!CryptCreateHash(provider_, CALG_SHA_256, 0, 0, &hash_)) hash_ = 0;
    }
    ~Sha256() {
        if (hash_ != 0) CryptDestroyHash(hash_);
        if (provider_ != 0) CryptReleaseContext(provider_, 0);
    }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Checking the hash alone is enough: it is only created after the provider was acquired.
    bool usable() const { return hash_ != 0; }
    bool Add(const BYTE* bytes, DWORD size) { return CryptHashData(hash_, bytes, size, 0) != FALSE; }
    std::optional<std::string> HexDigest() {
        BYTE digest[32] = {};
        DWORD size = sizeof(digest);
        // A digest of any other length than 32 bytes is refused.
        if (!CryptGetHashParam(hash_, HP_HASHVAL, digest, &size, 0) || size != sizeof(digest)) return std::nullopt;
        constexpr char kDigits[] = "0123456789abcdef";
        std::string text;
        for (const BYTE byte : digest) {
            // Each byte gives two digits, high half first: 0xA7 gives "a7".
            text += kDigits[byte >> 4];
            text += kDigits[byte & 0xF];
        }
        return text;
    }

private:
    HCRYPTPROV provider_ = 0;
    HCRYPTHASH hash_ = 0;
};

}  // namespace

std::optional<std::string> Sha256OfFile(const std::wstring& path) {
    const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    // These are the attributes of the handle on the name itself, so a link or folder is refused
    // rather than read through.
    if (!file || !GetFileInformationByHandle(file.get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return std::nullopt;
    }
    Sha256 hash;
    if (!hash.usable()) return std::nullopt;
    std::vector<BYTE> buffer(1 << 16);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) return std::nullopt;
        // A successful read of zero bytes marks the end of the file.
        if (read == 0) break;
        if (!hash.Add(buffer.data(), read)) return std::nullopt;
    }
    return hash.HexDigest();
}
