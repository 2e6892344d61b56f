/*
 * Loads the skin archive from the program's resources, deciphers it, and hands it to the toolkit
 * together with a fallback skin folder. It then reads the archive's resource index.
 */
#include "wizard/wizard_skin.h"

#include <cstdint>
#include <vector>

#include "payload/payload_resource.h"
#include "toolkit/archive/skin_resources.h"
#include "wizard/resource_cipher.h"

namespace {

void DecryptSkin(const unsigned char* data, std::uint32_t size, ByteBuffer& plain) {
    std::vector<unsigned char> bytes;
    // A failed or empty result leaves `plain` unchanged, so the archive stays empty.
    if (DecryptResource(data, size, bytes) && !bytes.empty()) plain.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace

void LoadWizardSkin(ByteBuffer& archive) {
    SkinUI::SkinResources& skin = SkinUI::SkinResources::Get();
    // The fallback folder is resolved relative to the program's own folder.
    skin.SetResourceFolder(skin.ExecutableFolder() + L"..\\skin\\Nuvestra\\");
    LoadResourceToBuffer(L"IDR_ZIPRES", L"ZIPRES", archive, &DecryptSkin);
    skin.SetResourceZipBuffer({archive.data(), archive.size()}, nullptr);
    // The index is read last, after both the folder and the archive are set.
    skin.LoadResourceIndex(L"res.xml", nullptr);
}
