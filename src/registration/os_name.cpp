/*
 * Maps the version numbers a system reports to a Windows family, then turns that family and the
 * machine's width into the install report's name token.
 */
#include "registration/os_name.h"

OsKind ClassifyOsVersion(const OsVersion& version) {
    // Major 5 splits on the minor number alone. Major 6 separates servers by product type first,
    // so 6.1 with product type 3 is Server2008Family, while 6.1 with type 1 is Windows7.
    switch (version.major) {
    case 5:
        if (version.minor == 0) return OsKind::Unrecognised;  // Windows 2000
        return version.minor == 1 ? OsKind::WindowsXp : OsKind::Server2003;
    case 6:
        if (version.productType != kWorkstationProductType) return OsKind::Server2008Family;
        if (version.minor == 0) return OsKind::Vista;
        return version.minor == 1 ? OsKind::Windows7 : OsKind::Windows8Family;
    case 10:
        return OsKind::Windows10;  // Windows 11 and the current servers report 10 too
    default:
        // Majors 0 to 4 and 7 to 9 are Unrecognised; anything above 10 is NewerThan10.
        return version.major > 10 ? OsKind::NewerThan10 : OsKind::Unrecognised;
    }
}

namespace {
const wchar_t* FamilyName(OsKind kind) {
    switch (kind) {
    case OsKind::WindowsXp: return L"window-xp";
    case OsKind::Server2003: return L"window-2003";
    case OsKind::Vista: return L"window-vista";
    case OsKind::Server2008Family: return L"window-server-2008";
    case OsKind::Windows7: return L"window-7";
    case OsKind::Windows8Family: return L"window-8";
    case OsKind::Windows10: return L"window-10";
    // Both kinds share the fallback name: version 11.0 on an x64 machine gives "Unknow_64".
    case OsKind::Unrecognised:
    case OsKind::NewerThan10: break;
    }
    return L"Unknow";
}
}  // namespace

std::wstring OsNameToken(const OsVersion& version, bool machineIs64Bit) {
    return std::wstring(FamilyName(ClassifyOsVersion(version))) + (machineIs64Bit ? L"_64" : L"_32");
}

bool IsReported64BitArchitecture(std::uint16_t processorArchitecture) {
    constexpr std::uint16_t kItanium = 6;
    constexpr std::uint16_t kX64 = 9;
    return processorArchitecture == kX64 || processorArchitecture == kItanium;
}
