#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "toolkit/archive/memory_zip.h"
#include "toolkit/resources/resource_index.h"

namespace SkinUI {

// The skin of the whole process, set up once by the program before its first window: where the
// skin's files come from (the program's module, the resource folder on disk, or the zip archive
// the program handed over in memory) and the skin's index of image and layout ids. UI thread only.
class SkinResources {
public:
    static SkinResources& Get();

    void SetInstance(HINSTANCE instance) { instance_ = instance; }
    HINSTANCE Instance() const { return instance_; }

    // The program's folder with a trailing backslash; empty before SetInstance.
    std::wstring ExecutableFolder() const;

    void SetResourceFolder(std::wstring_view folder);
    const std::wstring& ResourceFolder() const { return folder_; }

    // Only the first call takes effect: the archive is then read in place from `buffer`, which
    // the caller keeps for the rest of the run. False when this call changed nothing.
    bool SetResourceZipBuffer(std::span<const std::uint8_t> buffer, const char* password);
    const std::wstring& ZipName() const { return zipName_; }

    // A skin file's bytes, from the archive when one was set, otherwise from the resource folder.
    EntryBytes ReadFile(std::wstring_view name, std::uint64_t limit);

    // A resource of the program's module: `name` is a name or a MAKEINTRESOURCE id.
    EntryBytes ReadProgramResource(const wchar_t* name, const wchar_t* type, std::uint64_t limit) const;

    // Adds the ids of an index file (normally "res.xml") to the index: a file of the skin, or with
    // a resource type a resource of the program's module. False when it cannot be read.
    bool LoadResourceIndex(const std::wstring& fileName, const wchar_t* resourceType);
    const ResourceIndex& Index() const { return index_; }

    // Forgets the archive and the folder (tests only: the program sets them once).
    void ResetForTesting();

private:
    EntryBytes ReadFromFolder(std::wstring_view name, std::uint64_t limit) const;

    HINSTANCE instance_ = nullptr;
    std::wstring folder_;
    std::wstring zipName_;
    bool zipHeld_ = false;
    std::unique_ptr<MemoryZip> zip_;
    ResourceIndex index_;
};

}  // namespace SkinUI

namespace SkinUI {

class MarkupReader;

// Reads a layout (or the resource index) from the skin into `reader`: the file or archive entry,
// at most 4 MiB, as UTF-8. False with the reason in the reader's error record.
bool LoadSkinMarkup(MarkupReader& reader, std::wstring_view name);

// The same from a resource of the program's module, named by `name` and `type`.
bool LoadProgramMarkup(MarkupReader& reader, const wchar_t* name, const wchar_t* type);

}  // namespace SkinUI
