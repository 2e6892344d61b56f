#include "payload/payload_resource.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "params/product.h"
#include "payload/byte_buffer.h"
#include "payload/file_replacement.h"
#include "system/known_folders.h"
#include "system/path_join.h"

namespace {

constexpr wchar_t kPayloadName[] = L"IDR_STEP7ZRES";
constexpr wchar_t kPayloadType[] = L"ZIPRES";
// Large writes keep the file system's work per byte low; the resource is written straight from
// the mapped image, so no copy of the whole payload is ever made in memory.
constexpr DWORD kWriteChunk = 8u << 20;

bool WriteAll(HANDLE file, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kWriteChunk));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written != chunk) return false;
        bytes = bytes.subspan(chunk);
    }
    return true;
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

UniqueFileHandle CreatePayloadFile(const std::wstring& path) {
    const std::span<const unsigned char> payload = FindResourceBytes(kPayloadName, kPayloadType);
    if (payload.empty()) return {};
    if (PathFileExistsW(path.c_str())) DeleteOrMoveAside(path);
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    // A short write would leave an archive that fails later with a less telling error.
    if (!WriteAll(file.get(), payload)) return {};
    if (SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return {};
    return file;
}

bool WritePayloadToFile(const std::wstring& path) { return CreatePayloadFile(path).valid(); }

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
