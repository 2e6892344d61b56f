/*
 * Lists the DLL names in a 32-bit PE image's import table using only the given bytes.
 * ImportedDllNames checks the DOS and NT headers, then uses ImageView to map each relative virtual
 * address to a file offset through the section table and to read structures and names there. Every
 * read is bounds-checked, so a cut or malformed image ends the list early.
 */
#include "support/pe_image.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

class ImageView {
public:
    explicit ImageView(const std::string& bytes) : bytes_(bytes) {}

    template <typename T>
    const T* At(size_t offset) const {
        // A structure that would run past the end of the bytes yields null, which every caller
        // checks before use.
        return offset + sizeof(T) <= bytes_.size() ? reinterpret_cast<const T*>(bytes_.data() + offset) : nullptr;
    }

    std::optional<size_t> OffsetOfRva(const IMAGE_NT_HEADERS32& headers, size_t headersOffset, DWORD rva) const {
        const size_t sectionsOffset =
            headersOffset + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + headers.FileHeader.SizeOfOptionalHeader;
        for (WORD i = 0; i < headers.FileHeader.NumberOfSections; ++i) {
            const auto* section = At<IMAGE_SECTION_HEADER>(sectionsOffset + i * sizeof(IMAGE_SECTION_HEADER));
            if (section == nullptr) return std::nullopt;
            const DWORD size = std::max(section->Misc.VirtualSize, section->SizeOfRawData);
            // An RVA belongs to the section whose range starts at VirtualAddress and spans the
            // larger of its virtual and raw sizes; for a section at 0x1000 with raw data at 0x400,
            // RVA 0x1234 maps to offset 0x634.
            if (rva >= section->VirtualAddress && rva < section->VirtualAddress + size) {
                return rva - section->VirtualAddress + section->PointerToRawData;
            }
        }
        return std::nullopt;
    }

    std::string CString(size_t offset) const {
        if (offset >= bytes_.size()) return {};
        // A name with no terminating null runs to the end of the bytes.
        const size_t end = bytes_.find('\0', offset);
        return bytes_.substr(offset, end == std::string::npos ? std::string::npos : end - offset);
    }

private:
    const std::string& bytes_;
};

}  // namespace

std::vector<std::string> ImportedDllNames(const std::string& image) {
    std::vector<std::string> names;
    const ImageView view(image);
    const auto* dos = view.At<IMAGE_DOS_HEADER>(0);
    if (dos == nullptr || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0) return names;
    const auto* headers = view.At<IMAGE_NT_HEADERS32>(static_cast<size_t>(dos->e_lfanew));
    if (headers == nullptr || headers->Signature != IMAGE_NT_SIGNATURE ||
        headers->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        return names;
    }
    const IMAGE_DATA_DIRECTORY& imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    const auto first = view.OffsetOfRva(*headers, static_cast<size_t>(dos->e_lfanew), imports.VirtualAddress);
    if (imports.VirtualAddress == 0 || !first) return names;
    // The descriptor array ends at the first entry whose Name is zero, or where the bytes run out.
    for (size_t at = *first;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        const auto* descriptor = view.At<IMAGE_IMPORT_DESCRIPTOR>(at);
        if (descriptor == nullptr || descriptor->Name == 0) break;
        const auto name = view.OffsetOfRva(*headers, static_cast<size_t>(dos->e_lfanew), descriptor->Name);
        if (name) names.push_back(view.CString(*name));
    }
    return names;
}
