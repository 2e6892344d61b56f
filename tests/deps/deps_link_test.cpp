// Proves that each cross-built third-party library links into one static
// Windows executable and does real work there: a known-answer or round-trip
// check per library, plus a check that each one rejects malformed input with
// an error instead of crashing (the installer feeds them downloaded data).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// OpenSSL
#include <openssl/evp.h>
#include <openssl/opensslv.h>

// libcurl (CURL_STATICLIB comes from the deps::curl target)
#include <curl/curl.h>

// Crypto++
#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

// zlib and minizip
#include <zlib.h>
#include <minizip/unzip.h>

// stb_image: this file carries the implementation.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

// 7-Zip. The interface GUIDs are defined inside the library.
#include "CPP/Common/MyCom.h"
#include "CPP/Windows/PropVariant.h"
#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/7zip/IStream.h"

#include "deps_fixtures.h"

// The handler library's entry point (exported by 7z.dll in upstream builds).
STDAPI CreateObject(const GUID* clsid, const GUID* iid, void** outObject);

namespace {

std::vector<unsigned char> FromHex(std::string_view hex) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// ---------------------------------------------------------------- OpenSSL

std::vector<unsigned char> AesCbc(bool encrypt, const std::vector<unsigned char>& key,
                                  const std::vector<unsigned char>& iv,
                                  const std::vector<unsigned char>& in) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<unsigned char> out(in.size() + 16);
    int n1 = 0, n2 = 0;
    bool ok = ctx && EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) == 1 &&
              EVP_CipherUpdate(ctx, out.data(), &n1, in.data(), static_cast<int>(in.size())) == 1 &&
              EVP_CipherFinal_ex(ctx, out.data() + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return {};
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

TEST(OpenSsl, Aes256CbcMatchesKnownAnswerAndRoundTrips) {
    // NIST SP 800-38A, F.2.5 (CBC-AES256), first block.
    const auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    const auto expected_first_block = FromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6");

    const auto cipher = AesCbc(true, key, iv, plain);
    ASSERT_EQ(cipher.size(), 32u);  // one data block + one PKCS#7 padding block
    EXPECT_TRUE(std::equal(expected_first_block.begin(), expected_first_block.end(), cipher.begin()));
    EXPECT_EQ(AesCbc(false, key, iv, cipher), plain);

    // A corrupted last block must fail the padding check, not yield data.
    auto corrupted = cipher;
    corrupted.back() ^= 0x01;
    EXPECT_TRUE(AesCbc(false, key, iv, corrupted).empty());
}

// ---------------------------------------------------------------- libcurl

TEST(Curl, IsBuiltWithSchannelAndHttps) {
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    CURL* easy = curl_easy_init();
    ASSERT_NE(easy, nullptr);

    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->features & CURL_VERSION_SSL);
    ASSERT_NE(info->ssl_version, nullptr);
    EXPECT_EQ(std::string_view(info->ssl_version), "Schannel");
    EXPECT_NE(info->libz_version, nullptr);
    bool https = false;
    for (const char* const* p = info->protocols; *p; ++p) https = https || std::string_view(*p) == "https";
    EXPECT_TRUE(https);

    // The options the HTTP client's TLS entry points set must all be taken by the TLS backend;
    // no CA bundle is compiled in, and the Windows certificate store stays selectable.
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA)), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_CAINFO, "C:\\no-such-folder\\ca.pem"), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L), CURLE_OK);
    // Protocols we left out are refused cleanly.
    EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_URL, "ftp://127.0.0.1/x"), CURLE_OK);
    EXPECT_EQ(curl_easy_perform(easy), CURLE_UNSUPPORTED_PROTOCOL);

    curl_easy_cleanup(easy);
    curl_global_cleanup();
}

// ---------------------------------------------------------------- Crypto++

TEST(CryptoPP, AesCfbDecryptsKnownVector) {
    // NIST SP 800-38A, F.3.14 (CFB128-AES128 decrypt), cut to 20 bytes: CFB
    // is a stream mode and payloads are not multiples of the block size.
    const auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const auto cipher = FromHex("3b3fd92eb72dad20333449f8e83cfb4ac8a64537");
    const auto expected = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a57");

    CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption dec(key.data(), key.size(), iv.data());
    std::string plain;
    CryptoPP::StringSource(cipher.data(), cipher.size(), true,
                           new CryptoPP::StreamTransformationFilter(dec, new CryptoPP::StringSink(plain)));
    EXPECT_EQ(std::vector<unsigned char>(plain.begin(), plain.end()), expected);

    EXPECT_THROW(CryptoPP::CFB_Mode<CryptoPP::AES>::Decryption(key.data(), 7, iv.data()), CryptoPP::InvalidKeyLength);
}

// ---------------------------------------------------------------- 7-Zip

// 7z format handler class id: {23170F69-40C1-278A-1000-000110070000}.
const GUID kClsid7zFormat = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, 0x07, 0x00, 0x00}};

// Read-only seekable stream over bytes owned by the caller.
Z7_CLASS_IMP_IInStream(MemoryInStream)
public:
    MemoryInStream(const unsigned char* data, size_t size) : data_(data), size_(size) {}

private:
    const unsigned char* data_;
    size_t size_;
    uint64_t pos_ = 0;
};

Z7_COM7F_IMF(MemoryInStream::Read(void* data, UInt32 size, UInt32* processedSize)) {
    const uint64_t left = pos_ < size_ ? size_ - pos_ : 0;
    const UInt32 n = static_cast<UInt32>(std::min<uint64_t>(size, left));
    if (n) std::memcpy(data, data_ + pos_, n);
    pos_ += n;
    if (processedSize) *processedSize = n;
    return S_OK;
}

Z7_COM7F_IMF(MemoryInStream::Seek(Int64 offset, UInt32 seekOrigin, UInt64* newPosition)) {
    Int64 base;
    switch (seekOrigin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<Int64>(pos_); break;
        case STREAM_SEEK_END: base = static_cast<Int64>(size_); break;
        default: return STG_E_INVALIDFUNCTION;
    }
    if (offset < -base) return HRESULT_WIN32_ERROR_NEGATIVE_SEEK;
    pos_ = static_cast<uint64_t>(base + offset);
    if (newPosition) *newPosition = pos_;
    return S_OK;
}

Z7_CLASS_IMP_COM_1(VectorOutStream, ISequentialOutStream)
public:
    std::vector<unsigned char> bytes;
};

Z7_COM7F_IMF(VectorOutStream::Write(const void* data, UInt32 size, UInt32* processedSize)) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + size);
    if (processedSize) *processedSize = size;
    return S_OK;
}

// Collects every extracted item into one memory stream and records results.
Z7_CLASS_IMP_COM_1(MemoryExtractCallback, IArchiveExtractCallback)
    Z7_IFACE_COM7_IMP(IProgress)
public:
    CMyComPtr2_Create<ISequentialOutStream, VectorOutStream> out;
    std::vector<Int32> results;
};

Z7_COM7F_IMF(MemoryExtractCallback::SetTotal(UInt64)) { return S_OK; }
Z7_COM7F_IMF(MemoryExtractCallback::SetCompleted(const UInt64*)) { return S_OK; }
Z7_COM7F_IMF(MemoryExtractCallback::GetStream(UInt32, ISequentialOutStream** outStream, Int32 askExtractMode)) {
    *outStream = nullptr;
    if (askExtractMode != NArchive::NExtract::NAskMode::kExtract) return S_OK;
    CMyComPtr<ISequentialOutStream> s(out.Interface());
    *outStream = s.Detach();
    return S_OK;
}
Z7_COM7F_IMF(MemoryExtractCallback::PrepareOperation(Int32)) { return S_OK; }
Z7_COM7F_IMF(MemoryExtractCallback::SetOperationResult(Int32 opRes)) {
    results.push_back(opRes);
    return S_OK;
}

CMyComPtr<IInArchive> New7zHandler() {
    CMyComPtr<IInArchive> archive;
    const HRESULT hr = CreateObject(&kClsid7zFormat, &IID_IInArchive, reinterpret_cast<void**>(&archive));
    EXPECT_EQ(hr, S_OK) << "7z handler not registered (was the library linked whole-archive?)";
    return archive;
}

TEST(SevenZip, ListsAndExtractsLzmaBcjArchiveFromMemory) {
    CMyComPtr<IInArchive> archive = New7zHandler();
    ASSERT_TRUE(archive);

    CMyComPtr<IInStream> in(new MemoryInStream(kTiny7z, sizeof kTiny7z));
    const UInt64 maxCheckStart = 0;
    ASSERT_EQ(archive->Open(in, &maxCheckStart, nullptr), S_OK);

    UInt32 count = 0;
    ASSERT_EQ(archive->GetNumberOfItems(&count), S_OK);
    ASSERT_EQ(count, 1u);
    NWindows::NCOM::CPropVariant path, size;
    ASSERT_EQ(archive->GetProperty(0, kpidPath, &path), S_OK);
    ASSERT_EQ(path.vt, VT_BSTR);
    EXPECT_STREQ(path.bstrVal, L"payload.bin");
    ASSERT_EQ(archive->GetProperty(0, kpidSize, &size), S_OK);
    ASSERT_EQ(size.vt, VT_UI8);
    EXPECT_EQ(size.uhVal.QuadPart, sizeof kPayload);

    // Extraction runs the LZMA decoder and the x86 BCJ filter.
    CMyComPtr2_Create<IArchiveExtractCallback, MemoryExtractCallback> callback;
    const UInt32 index = 0;
    ASSERT_EQ(archive->Extract(&index, 1, 0, callback), S_OK);
    ASSERT_EQ(callback->results, std::vector<Int32>{NArchive::NExtract::NOperationResult::kOK});
    EXPECT_EQ(callback->out->bytes, std::vector<unsigned char>(kPayload, kPayload + sizeof kPayload));
    archive->Close();
}

TEST(SevenZip, RejectsDamagedArchives) {
    CMyComPtr<IInArchive> archive = New7zHandler();
    ASSERT_TRUE(archive);
    const UInt64 maxCheckStart = 0;

    // Not an archive at all.
    const unsigned char garbage[64] = {'n', 'o', 't', ' ', '7', 'z'};
    CMyComPtr<IInStream> in(new MemoryInStream(garbage, sizeof garbage));
    EXPECT_NE(archive->Open(in, &maxCheckStart, nullptr), S_OK);

    // Cut short: the signature is there, the end header is not.
    CMyComPtr<IInStream> cut(new MemoryInStream(kTiny7z, sizeof kTiny7z / 2));
    EXPECT_NE(archive->Open(cut, &maxCheckStart, nullptr), S_OK);
}

// ---------------------------------------------------------------- zlib

TEST(Zlib, CompressRoundTripsWithMatchingHeaders) {
    EXPECT_STREQ(zlibVersion(), ZLIB_VERSION);
    const std::string text(4000, 'q');
    std::vector<Bytef> packed(compressBound(text.size()));
    uLongf packedLen = packed.size();
    ASSERT_EQ(compress(packed.data(), &packedLen, reinterpret_cast<const Bytef*>(text.data()), text.size()), Z_OK);
    EXPECT_LT(packedLen, text.size() / 10);

    std::string back(text.size(), '\0');
    uLongf backLen = back.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &backLen, packed.data(), packedLen), Z_OK);
    EXPECT_EQ(back, text);

    packed[packedLen / 2] ^= 0xFF;
    backLen = back.size();
    EXPECT_NE(uncompress(reinterpret_cast<Bytef*>(back.data()), &backLen, packed.data(), packedLen), Z_OK);
}

// ---------------------------------------------------------------- minizip

// Read-only zip "file" over a byte buffer, for minizip's I/O hooks.
struct MemoryZipFile {
    const unsigned char* data;
    uLong size;
    uLong pos;
};

zlib_filefunc_def MemoryZipFuncs(MemoryZipFile* file) {
    zlib_filefunc_def f{};
    f.opaque = file;
    f.zopen_file = [](voidpf opaque, const char*, int mode) -> voidpf {
        if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
        static_cast<MemoryZipFile*>(opaque)->pos = 0;
        return opaque;
    };
    f.zread_file = [](voidpf, voidpf stream, void* buf, uLong size) -> uLong {
        auto* m = static_cast<MemoryZipFile*>(stream);
        const uLong n = std::min(size, m->size - m->pos);
        std::memcpy(buf, m->data + m->pos, n);
        m->pos += n;
        return n;
    };
    f.zwrite_file = [](voidpf, voidpf, const void*, uLong) -> uLong { return 0; };
    f.ztell_file = [](voidpf, voidpf stream) -> long { return static_cast<long>(static_cast<MemoryZipFile*>(stream)->pos); };
    f.zseek_file = [](voidpf, voidpf stream, uLong offset, int origin) -> long {
        auto* m = static_cast<MemoryZipFile*>(stream);
        uLong base = 0;
        switch (origin) {
            case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
            case ZLIB_FILEFUNC_SEEK_CUR: base = m->pos; break;
            case ZLIB_FILEFUNC_SEEK_END: base = m->size; break;
            default: return -1;
        }
        if (offset > m->size - base) return -1;
        m->pos = base + offset;
        return 0;
    };
    f.zclose_file = [](voidpf, voidpf) -> int { return 0; };
    f.zerror_file = [](voidpf, voidpf) -> int { return 0; };
    return f;
}

TEST(Minizip, ReadsDeflatedEntryFromMemory) {
    MemoryZipFile file{kTinyZip, sizeof kTinyZip, 0};
    zlib_filefunc_def funcs = MemoryZipFuncs(&file);
    unzFile zip = unzOpen2("tiny.zip", &funcs);
    ASSERT_NE(zip, nullptr);

    ASSERT_EQ(unzLocateFile(zip, "note.txt", 1), UNZ_OK);
    unz_file_info info{};
    ASSERT_EQ(unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(info.compression_method, static_cast<uLong>(Z_DEFLATED));
    ASSERT_EQ(info.uncompressed_size, sizeof kNoteTxt);

    ASSERT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
    std::vector<unsigned char> content(info.uncompressed_size);
    EXPECT_EQ(unzReadCurrentFile(zip, content.data(), static_cast<unsigned>(content.size())),
              static_cast<int>(content.size()));
    EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);  // also verifies the CRC
    EXPECT_EQ(content, std::vector<unsigned char>(kNoteTxt, kNoteTxt + sizeof kNoteTxt));
    EXPECT_EQ(unzClose(zip), UNZ_OK);

    // Without its central directory the buffer is not a zip.
    MemoryZipFile cut{kTinyZip, sizeof kTinyZip - 30, 0};
    zlib_filefunc_def cutFuncs = MemoryZipFuncs(&cut);
    EXPECT_EQ(unzOpen2("cut.zip", &cutFuncs), nullptr);
}

// ---------------------------------------------------------------- stb_image

// 2x2 RGBA PNG: red, green / blue, half-transparent white.
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78, 0x9c, 0x51, 0x17, 0x92,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

TEST(StbImage, DecodesPngFromMemory) {
    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load_from_memory(kTinyPng, sizeof kTinyPng, &w, &h, &channels, 4);
    ASSERT_NE(px, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(channels, 4);
    const std::vector<unsigned char> expected = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    EXPECT_EQ(std::vector<unsigned char>(px, px + 16), expected);
    stbi_image_free(px);

    // Truncated inside the image data: an error with a reason, no pixels.
    EXPECT_EQ(stbi_load_from_memory(kTinyPng, 50, &w, &h, &channels, 4), nullptr);
    EXPECT_NE(stbi_failure_reason(), nullptr);
}

}  // namespace
