/*
 * Routes every skin file read either to the in-memory archive or to files under the resource
 * folder, and reads resources bound into the program's module. After SetResourceZipBuffer,
 * ReadFile goes only to the archive, even when it could not be opened. Before that call, ReadFile
 * joins the folder and the name. Each path checks the size against the caller's limit before
 * allocating. The markup loaders at the end turn the bytes, or the failure text, into a
 * MarkupReader load, and LoadResourceIndex feeds a successful load into the index.
 */
#include "toolkit/archive/skin_resources.h"

#include <vector>

#include "base/executable_path.h"
#include "base/unique_resource.h"
#include "toolkit/markup/markup_reader.h"

namespace SkinUI {

// A function-local static, built on first use and shared by the whole process.
SkinResources& SkinResources::Get() {
    static SkinResources resources;
    return resources;
}

std::wstring SkinResources::ExecutableFolder() const {
    // The instance is always the program's own module.
    return instance_ == nullptr ? std::wstring() : ::GetExecutableFolder();
}

// Ensures a trailing separator so ReadFromFolder can simply append names: "skin" becomes "skin\",
// and "skin/" is kept as it is.
void SkinResources::SetResourceFolder(std::wstring_view folder) {
    folder_.assign(folder);
    if (folder_.empty() || (folder_.back() != L'\\' && folder_.back() != L'/')) folder_.push_back(L'\\');
}

// zipHeld_ is set even when the archive fails to open, so the skin never falls back to the folder.
// Later reads report kErrorOpeningZipFile, and a second call cannot replace the archive.
bool SkinResources::SetResourceZipBuffer(std::span<const std::uint8_t> buffer, const char* password) {
    if (zipHeld_) return false;
    zip_.reset();
    zipName_ = L"membuffer";
    zipHeld_ = true;
    zip_ = MemoryZip::Open(buffer, password != nullptr ? password : "");
    return true;
}

EntryBytes SkinResources::ReadFile(std::wstring_view name, std::uint64_t limit) {
    if (!zipHeld_) return ReadFromFolder(name, limit);
    if (zip_ == nullptr) return MarkupErrorText::kErrorOpeningZipFile;
    return zip_->ReadEntry(name, limit);
}

EntryBytes SkinResources::ReadFromFolder(std::wstring_view name, std::uint64_t limit) const {
    // The name is appended as given, relative to the folder.
    const std::wstring path = folder_ + std::wstring(name);
    // FILE_SHARE_READ lets others read the file while it is open here, but not write to it.
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return MarkupErrorText::kErrorOpeningFile;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return MarkupErrorText::kCouldNotReadFile;
    if (const auto problem = SizeProblem(static_cast<std::uint64_t>(size.QuadPart), limit)) return *problem;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    // One read call must return the full size; a short read counts as failure.
    if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) {
        return MarkupErrorText::kCouldNotReadFile;
    }
    return bytes;
}

// The resource's bytes are copied out, so the result does not depend on the module's loaded image.
EntryBytes SkinResources::ReadProgramResource(const wchar_t* name, const wchar_t* type, std::uint64_t limit) const {
    HRSRC resource = FindResourceW(instance_, name, type);
    HGLOBAL loaded = resource != nullptr ? LoadResource(instance_, resource) : nullptr;
    const auto* data = static_cast<const std::uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    // Failing to find, load or lock the resource is reported the same way, as a file that could
    // not be opened.
    if (data == nullptr) return MarkupErrorText::kErrorOpeningFile;
    const DWORD size = SizeofResource(instance_, resource);
    if (const auto problem = SizeProblem(size, limit)) return *problem;
    return std::vector<std::uint8_t>(data, data + size);
}

void SkinResources::ResetForTesting() {
    zip_.reset();
    zipHeld_ = false;
    zipName_.clear();
    folder_.clear();
}

}  // namespace SkinUI

#include "toolkit/markup/text_decoding.h"

namespace SkinUI {

namespace {

// A failure text goes into the reader's error record and gives false. Bytes are decoded as UTF-8
// before loading.
bool LoadMarkupBytes(MarkupReader& reader, const EntryBytes& bytes) {
    if (const auto* failure = std::get_if<std::wstring_view>(&bytes)) {
        reader.RecordLoadFailure(*failure);
        return false;
    }
    return reader.Load(DecodeUtf8(std::get<std::vector<std::uint8_t>>(bytes)));
}

}  // namespace

bool LoadSkinMarkup(MarkupReader& reader, std::wstring_view name) {
    return LoadMarkupBytes(reader, SkinResources::Get().ReadFile(name, kMaxMarkupBytes));
}

bool LoadProgramMarkup(MarkupReader& reader, const wchar_t* name, const wchar_t* type) {
    return LoadMarkupBytes(reader, SkinResources::Get().ReadProgramResource(name, type, kMaxMarkupBytes));
}

// A non-empty resource type selects the module's resource; a null or empty type reads the skin
// file. The index is only extended when the load succeeded.
bool SkinResources::LoadResourceIndex(const std::wstring& fileName, const wchar_t* resourceType) {
    MarkupReader reader;
    const bool loaded = resourceType != nullptr && *resourceType != L'\0'
                            ? LoadProgramMarkup(reader, fileName.c_str(), resourceType)
                            : LoadSkinMarkup(reader, fileName);
    if (loaded) index_.AddFrom(reader);
    return loaded;
}

}  // namespace SkinUI
