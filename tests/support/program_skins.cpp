/*
 * Reads the ZIPRES skin archives embedded in the built setup and uninstaller programs, deciphering
 * setup's, and installs one as the toolkit's skin for this process.
 */
#include "support/program_skins.h"

#include <windows.h>

#include <string>
#include <utility>

#include "base/unique_resource.h"
#include "support/child_process.h"
#include "toolkit/archive/skin_resources.h"
#include "wizard/resource_cipher.h"

namespace {

// The bytes of the resource `name` of type ZIPRES in the built program `program`.
std::vector<unsigned char> ZipResourceOf(const wchar_t* program, const wchar_t* name) {
    // Loaded as a data file, so the resources can be read without running the program's code; the
    // bytes are copied out before the module is released.
    const UniqueModule image(LoadLibraryExW((BuildBinFolder() + program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!image) return {};
    const HRSRC found = FindResourceW(image.get(), name, L"ZIPRES");
    const auto* bytes = found ? static_cast<const unsigned char*>(LockResource(LoadResource(image.get(), found))) : nullptr;
    if (bytes == nullptr) return {};
    return std::vector<unsigned char>(bytes, bytes + SizeofResource(image.get(), found));
}

}  // namespace

std::vector<unsigned char> SetupSkinArchive() {
    const std::vector<unsigned char> enciphered = ZipResourceOf(L"setup.exe", L"IDR_ZIPRES");
    std::vector<unsigned char> plain;
    if (enciphered.empty() || !DecryptResource(enciphered.data(), enciphered.size(), plain)) return {};
    return plain;
}

std::vector<unsigned char> UninstallerSkinArchive() { return ZipResourceOf(L"Unstall.exe", L"IDR_UNINSTALLSKIN"); }

bool UseSkinArchive(std::vector<unsigned char> archive) {
    // Function-static so the bytes outlive the call; a later call replaces them and points the
    // toolkit at the new ones.
    static std::vector<unsigned char> kept;
    kept = std::move(archive);
    SkinUI::SkinResources& resources = SkinUI::SkinResources::Get();
    resources.SetInstance(GetModuleHandleW(nullptr));
    resources.SetResourceZipBuffer({kept.data(), kept.size()}, nullptr);
    resources.LoadResourceIndex(L"res.xml", nullptr);
    return !kept.empty();
}
