/*
 * Locates resources in the running program's own module and hands out their bytes, either as a
 * span or appended to a ByteBuffer, optionally through a decryptor.
 */
#include "payload/payload_resource.h"

#include <windows.h>

#include "base/byte_buffer.h"

namespace {

constexpr wchar_t kPayloadName[] = L"IDR_STEP7ZRES";
constexpr wchar_t kPayloadType[] = L"ZIPRES";

}  // namespace

std::span<const unsigned char> FindResourceBytes(const wchar_t* name, const wchar_t* type) {
    // GetModuleHandleW(nullptr) names the executable itself, not any DLL that calls this.
    const HMODULE module = GetModuleHandleW(nullptr);
    const HRSRC resource = FindResourceW(module, name, type);
    if (resource == nullptr) return {};
    const HGLOBAL loaded = LoadResource(module, resource);
    if (loaded == nullptr) return {};
    const DWORD size = SizeofResource(module, resource);
    const void* bytes = LockResource(loaded);
    // LockResource returns a pointer into the mapped image that needs no release, which is why the
    // span stays valid while the program runs.
    if (size == 0 || bytes == nullptr) return {};
    return {static_cast<const unsigned char*>(bytes), size};
}

std::span<const unsigned char> PayloadBytes() { return FindResourceBytes(kPayloadName, kPayloadType); }

void LoadResourceToBuffer(const wchar_t* name, const wchar_t* type, ByteBuffer& buffer, ResourceDecryptor decrypt) {
    const std::span<const unsigned char> bytes = FindResourceBytes(name, type);
    if (bytes.empty()) return;
    if (decrypt != nullptr) {
        decrypt(bytes.data(), static_cast<std::uint32_t>(bytes.size()), buffer);
    } else {
        buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
}
