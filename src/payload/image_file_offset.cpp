/*
 * Maps bytes inside a loaded 32-bit image to their offset in the module's file. It checks the DOS
 * and NT signatures at the module base, then walks the section headers for one whose file data
 * wholly holds the bytes.
 */
#include "payload/image_file_offset.h"

#include <windows.h>

std::optional<std::uint64_t> TryImageFileOffset(const void* module, const void* bytes, std::uint32_t size) {
    const auto* base = static_cast<const unsigned char*>(module);
    const auto* at = static_cast<const unsigned char*>(bytes);
    if (base == nullptr || at < base) return std::nullopt;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) return std::nullopt;
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    if (headers->Signature != IMAGE_NT_SIGNATURE || headers->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        return std::nullopt;
    }
    const std::uint64_t rva = static_cast<std::uint64_t>(at - base);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
        const std::uint64_t start = section->VirtualAddress;
        const std::uint64_t fileBytes = section->SizeOfRawData;
        // Example: a section at 0x1000 has 0x800 file bytes stored at 0x400. Sixteen bytes at
        // 0x1234 end by 0x1800, which gives 0x400 + 0x234 = 0x634.
        if (rva >= start && rva + size <= start + fileBytes) return section->PointerToRawData + (rva - start);
    }
    return std::nullopt;
}
