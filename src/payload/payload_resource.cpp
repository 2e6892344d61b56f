#include "payload/payload_resource.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <memory>
#include <optional>

#include <cryptopp/sha.h>

#include "base/byte_buffer.h"
#include "base/executable_path.h"
#include "base/path_join.h"
#include "params/product.h"
#include "payload/file_replacement.h"
#include "payload/image_file_offset.h"
#include "system/file_write.h"
#include "system/known_folders.h"

namespace {

constexpr wchar_t kPayloadName[] = L"IDR_STEP7ZRES";
constexpr wchar_t kPayloadType[] = L"ZIPRES";
// The SHA-256 of the payload resource, put beside it when the program is built.
constexpr wchar_t kPayloadDigestName[] = L"IDR_STEP7ZDIGEST";
// The payload is copied in pieces of this size: large enough that the file system's work per
// byte stays low, small enough that the payload never sits in memory whole.
constexpr DWORD kCopyChunk = 1u << 20;

// Copies the payload from this program's own file with plain reads. Reading it through the mapped
// image instead would keep every page of it resident until the program ends. The file at the
// program's path is not necessarily the running image: anyone who can write to its folder may
// rename it and put another file there after the program started. Its bytes are therefore accepted
// only when they hash to the digest the running image carries; false otherwise.
bool CopyFromProgramFile(HANDLE target, std::span<const unsigned char> payload,
                         std::span<const unsigned char> expectedDigest) {
    if (expectedDigest.size() != CryptoPP::SHA256::DIGESTSIZE) return false;
    const std::optional<std::uint64_t> offset =
        TryImageFileOffset(GetModuleHandleW(nullptr), payload.data(), static_cast<std::uint32_t>(payload.size()));
    if (!offset) return false;
    const UniqueFileHandle program(CreateFileW(GetExecutablePath().c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER start;
    start.QuadPart = static_cast<LONGLONG>(*offset);
    if (!program || !SetFilePointerEx(program.get(), start, nullptr, FILE_BEGIN)) return false;
    const auto buffer = std::make_unique<unsigned char[]>(kCopyChunk);
    CryptoPP::SHA256 hash;
    for (std::size_t left = payload.size(); left > 0;) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, kCopyChunk));
        DWORD got = 0;
        if (!ReadFile(program.get(), buffer.get(), chunk, &got, nullptr) || got != chunk) return false;
        hash.Update(buffer.get(), chunk);
        if (!WriteAll(target, buffer.get(), chunk)) return false;
        left -= chunk;
    }
    return hash.Verify(expectedDigest.data());
}

bool CopyFromMappedImage(HANDLE target, std::span<const unsigned char> payload) {
    for (std::size_t at = 0; at < payload.size(); at += kCopyChunk) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(payload.size() - at, kCopyChunk));
        if (!WriteAll(target, payload.data() + at, chunk)) return false;
    }
    return true;
}

bool TruncateToStart(HANDLE file) {
    LARGE_INTEGER start{};
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

}  // namespace

std::wstring GetPayloadTempPath() {
    return JoinPath(GetTempDirectory(), L"step_" + std::wstring(product::kFolderName) + L".tmp");
}

std::span<const unsigned char> FindResourceBytes(const wchar_t* name, const wchar_t* type) {
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, name, type);
    if (resource == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, resource);
    if (loaded == nullptr) return {};
    const DWORD size = SizeofResource(module, resource);
    const void* bytes = LockResource(loaded);
    if (size == 0 || bytes == nullptr) return {};
    return {static_cast<const unsigned char*>(bytes), size};
}

std::span<const unsigned char> PayloadBytes() { return FindResourceBytes(kPayloadName, kPayloadType); }

UniqueFileHandle CreatePayloadFile(const std::wstring& path) {
    const std::span<const unsigned char> payload = PayloadBytes();
    if (payload.empty()) return {};
    if (PathFileExistsW(path.c_str())) DeleteOrMoveAside(path);
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    // A short write would leave an archive that fails later with a less telling error. When the
    // program's file cannot be read, or is not the running program's (or the build gave no digest
    // to tell), the mapped image still holds the right bytes.
    const std::span<const unsigned char> digest = FindResourceBytes(kPayloadDigestName, kPayloadType);
    if (!CopyFromProgramFile(file.get(), payload, digest) &&
        !(TruncateToStart(file.get()) && CopyFromMappedImage(file.get(), payload))) {
        return {};
    }
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return {};
    return file;
}

bool LoadResourceToBuffer(const wchar_t* name, const wchar_t* type, ByteBuffer& buffer, ResourceDecryptor decrypt) {
    const std::span<const unsigned char> bytes = FindResourceBytes(name, type);
    if (bytes.empty()) return true;
    if (decrypt != nullptr) {
        decrypt(bytes.data(), static_cast<std::uint32_t>(bytes.size()), buffer);
    } else {
        buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    return true;
}
