/*
 * Reads the built setup.exe and checks its PE headers, manifest, embedded payload and skin
 * resources, version block, icon group and imported DLLs. The fixture loads the whole file into
 * bytes_ once per test for the header and import checks. Resource and the icon test map the file
 * separately as a data-only module, so resources can be looked up without running it. Version
 * information is read through the version API straight from the path. Each test stands alone and
 * relies on no other test's state.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "params/product.h"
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
        // Headers dereferences the DOS header at the start of bytes_, so the file must be at least
        // that long; a shorter file ends the test here.
        ASSERT_GT(bytes_.size(), sizeof(IMAGE_DOS_HEADER));
    }

    const IMAGE_NT_HEADERS32* Headers() const {
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes_.data());
        if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
        // e_lfanew is read from the file itself, so it is range-checked before use: a zero,
        // negative or too-large offset would point outside bytes_, and the caller gets nullptr
        // instead.
        if (dos->e_lfanew <= 0 || static_cast<size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS32) > bytes_.size()) {
            return nullptr;
        }
        return reinterpret_cast<const IMAGE_NT_HEADERS32*>(bytes_.data() + dos->e_lfanew);
    }

    // Returns the raw bytes of one resource, or a marker naming the step that failed: "<no image>"
    // when the file cannot be mapped, "<missing>" when the name and type are not found, and an
    // empty string when loading or locking fails. The bytes are copied into the returned string
    // before image releases the module.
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
    // Type 24 with ID 1 is the process manifest resource (RT_MANIFEST,
    // CREATEPROCESS_MANIFEST_RESOURCE_ID).
    const std::string manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos) << manifest;
    // Windows 8.1 is the newest system declared.
    EXPECT_NE(manifest.find("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"), std::string::npos);
    EXPECT_NE(manifest.find("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), std::string::npos);
    // Without a DPI declaration the system stretches the window as a bitmap at 125 % and up.
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

TEST_F(SetupImage, CarriesThePayloadArchiveAndTheSkin) {
    const std::string payload = Resource(L"IDR_STEP7ZRES", L"ZIPRES");
    ASSERT_GE(payload.size(), 6u);
    // The size check above guarantees substr gets all six bytes, so a short payload cannot compare
    // equal by accident.
    EXPECT_EQ(payload.substr(0, 6), std::string("7z\xBC\xAF\x27\x1C", 6));
    // The skin resource is only required to exist; its content is not checked.
    EXPECT_NE(Resource(L"IDR_ZIPRES", L"ZIPRES"), "<missing>");
}

// What Explorer's Properties page and the elevation prompt read: the Chinese (Simplified) block
// in UTF-16, and the fixed numbers matching the text.
TEST_F(SetupImage, VersionInformationNamesTheProductAndPublisher) {
    // A size of zero means the file has no version resource or could not be read.
    const DWORD size = GetFileVersionInfoSizeW(path_.c_str(), nullptr);
    ASSERT_NE(size, 0u);
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path_.c_str(), 0, size, info.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
    ASSERT_GE(length, 4u);
    // 0x0804 is the language and 1200 (0x04B0) the code page; together they form the 080404b0
    // block name queried below.
    EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0804);
    EXPECT_EQ(static_cast<const WORD*>(value)[1], 1200);

    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    // The fixed numbers are the four parts of the version the build was given.
    unsigned parts[4] = {};
    // The version text must have exactly four numeric parts, or the test stops here.
    ASSERT_EQ(swscanf(std::wstring(product::kVersion).c_str(), L"%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]), 4);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(parts[1], parts[0]));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(parts[3], parts[2]));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    const std::wstring version(product::kVersion);
    const std::wstring name(product::kDisplayName);
    // Each key is paired with its expected text so one loop checks them all against the same
    // language block.
    const struct {
        const wchar_t* key;
        std::wstring expected;
    } strings[] = {
        {L"FileVersion", version},
        {L"ProductVersion", version},
        {L"CompanyName", std::wstring(product::kPublisher)},
        {L"ProductName", name},
        {L"FileDescription", name + L" 安装程序"},
        {L"OriginalFilename", L"setup.exe"},
    };
    // The query path goes into each failure message, so a missing or wrong key is named in the
    // output.
    for (const auto& string : strings) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\080404b0\\") + string.key;
        wchar_t* text = nullptr;
        ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length)) << query;
        EXPECT_EQ(std::wstring(text), string.expected) << query;
    }
    wchar_t* copyright = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\080404b0\\LegalCopyright",
                               reinterpret_cast<void**>(&copyright), &length));
    EXPECT_NE(std::wstring(copyright).find(std::wstring(product::kPublisher)), std::wstring::npos);
}

// Stores the first enumerated name into the string passed as the enumeration parameter and returns
// FALSE, which stops the enumeration after one name. Integer IDs are written as "#" and the
// number, so a numeric group never equals a text name.
BOOL CALLBACK KeepFirstName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR first) {
    *reinterpret_cast<std::wstring*>(first) = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(LOWORD(name)) : name;
    return FALSE;
}

// The first icon group is the file's icon in Explorer; it holds every size Windows picks from,
// and each loads as the product's mark: transparent corners around the red record dot.
TEST_F(SetupImage, FirstIconGroupIsTheProductIconAtEverySize) {
    const UniqueModule image(LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(image);
    std::wstring first;
    // If the file has no icon group, first stays empty and the comparison below fails.
    EnumResourceNamesW(image.get(), RT_GROUP_ICON, &KeepFirstName, reinterpret_cast<LONG_PTR>(&first));
    EXPECT_EQ(first, L"IDI_PRODUCT");

    // The group directory: a 6-byte header, then 14-byte entries whose first byte is the width
    // (0 for 256).
    const std::string group = Resource(L"IDI_PRODUCT", RT_GROUP_ICON);
    ASSERT_GE(group.size(), 6u);
    std::vector<int> widths;
    // Entries are read only while a full 14 bytes remain, so trailing bytes too short for an entry
    // are ignored; a 118-byte group gives (118 - 6) / 14 = 8 widths.
    for (size_t entry = 6; entry + 14 <= group.size(); entry += 14) {
        const int width = static_cast<unsigned char>(group[entry]);
        widths.push_back(width == 0 ? 256 : width);
    }
    EXPECT_EQ(widths, (std::vector<int>{16, 20, 24, 32, 40, 48, 64, 256}));

    for (const int size : {32, 256}) {
        SCOPED_TRACE(size);
        // Each size is requested exactly, so the check covers both the 32-pixel and the 256-pixel
        // entries of the group.
        const HICON icon = static_cast<HICON>(LoadImageW(image.get(), L"IDI_PRODUCT", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO parts{};
        ASSERT_TRUE(GetIconInfo(icon, &parts));
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(format.bmiHeader);
        format.bmiHeader.biWidth = size;
        // A negative height asks for top-down rows, so pixels[0] is the top-left corner and row r
        // starts at index r * size.
        format.bmiHeader.biHeight = -size;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        std::vector<DWORD> pixels(static_cast<size_t>(size) * size);
        const HDC screen = GetDC(nullptr);
        // GetIconInfo hands the caller its own copies of the color and mask bitmaps. Both are
        // deleted, and the icon and screen DC released, before the assertion on rows can return
        // early.
        const int rows = GetDIBits(screen, parts.hbmColor, 0, size, pixels.data(), &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        DeleteObject(parts.hbmColor);
        DeleteObject(parts.hbmMask);
        DestroyIcon(icon);
        ASSERT_EQ(rows, size);
        const DWORD corner = pixels[0];
        // For size 32 the centre index is 16 * 32 + 16 = 528; for 256 it is 128 * 256 + 128 =
        // 32896.
        const DWORD centre = pixels[static_cast<size_t>(size / 2) * size + size / 2];
        // The top byte of a 32-bit pixel is alpha, so zero means a fully transparent corner; the
        // centre check masks alpha off and compares only the color.
        EXPECT_EQ(corner >> 24, 0u) << std::hex << corner;
        EXPECT_EQ(centre & 0xFFFFFFu, 0xFF4D5Eu) << std::hex << centre;
    }
}

TEST_F(SetupImage, NeedsNoMinGWRuntimeDll) {
    // The import names come from the bytes read in SetUp. An empty list fails, because otherwise
    // the loop below would check nothing.
    const std::vector<std::string> imports = ImportedDllNames(bytes_);
    ASSERT_FALSE(imports.empty());
    for (const std::string& dll : imports) {
        // rfind from position 0 only tests whether the name starts with "lib", and the comparison
        // is case-sensitive.
        EXPECT_EQ(dll.rfind("lib", 0), std::string::npos) << "imports " << dll;
    }
}

}  // namespace
