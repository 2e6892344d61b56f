#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/unique_resource.h"
#include "support/child_process.h"
#include "support/pe_image.h"
#include "support/scratch_folder.h"

namespace {

// What every copy of setup.exe must be: a 32-bit GUI program that asks for administrator rights,
// declares the systems it supports, and carries its payload and skin resources.
class SetupImage : public testing::Test {
protected:
    void SetUp() override {
        path_ = BuildBinFolder() + L"setup.exe";
        ASSERT_TRUE(ReadWholeFile(path_, bytes_));
        ASSERT_GT(bytes_.size(), sizeof(IMAGE_DOS_HEADER));
    }

    const IMAGE_NT_HEADERS32* Headers() const {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
        if (dos->e_lfanew <= 0 || static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes_.size()) {
            return nullptr;
        }
        return reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
    }

    std::string Resource(const wchar_t* name, const wchar_t* type) const {
        const UniqueModule image(LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (!image) return "<no image>";
        const HRSRC found = FindResourceW(image.get(), name, type);
        if (found == nullptr) return "<missing>";
        const HGLOBAL loaded = LoadResource(image.get(), found);
        const void* data = loaded == nullptr ? nullptr : LockResource(loaded);
        return data == nullptr ? std::string() : std::string(static_cast<const char*>(data), SizeofResource(image.get(), found));
    }

    std::wstring path_;
    std::string bytes_;
};

TEST_F(SetupImage, IsA32BitGuiProgram) {
    const IMAGE_NT_HEADERS32* headers = Headers();
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(headers->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(headers->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(headers->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(headers->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_F(SetupImage, ManifestAsksForAdministratorAndDeclaresSupportedSystems) {
    const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos) << manifest;
    // Windows 8.1 is the newest system declared.
    EXPECT_NE(manifest.find("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"), std::string::npos);
    EXPECT_NE(manifest.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos);
}

TEST_F(SetupImage, CarriesThePayloadArchiveAndTheSkin) {
    const std::string payload = Resource(L"IDR_STEP7ZRES", L"ZIPRES");
    ASSERT_GE(payload.size(), 6u);
    EXPECT_EQ(payload.substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));
    EXPECT_NE(Resource(L"IDR_ZIPRES", L"ZIPRES"), "<missing>");
}

TEST_F(SetupImage, NeedsNoMinGWRuntimeDll) {
    const std::vector<std::string> imports = ImportedDllNames(bytes_);
    ASSERT_FALSE(imports.empty());
    for (const std::string& dll : imports) {
        EXPECT_EQ(dll.rfind("lib", 0), std::string::npos) << "imports " << dll;
    }
}

}  // namespace
