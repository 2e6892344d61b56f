#include "toolkit/window/window_icon.h"

#include "toolkit/archive/skin_resources.h"

namespace {

// The icon group each program's resource script names; it is also the file's icon in Explorer.
constexpr wchar_t kProgramIcon[] = L"IDI_PRODUCT";

// Shared icons belong to the system and live as long as the module, so no owner frees them.
HICON LoadProgramIcon(int size) {
    return static_cast<HICON>(LoadImageW(SkinUI::SkinResources::Get().Instance(), kProgramIcon, IMAGE_ICON, size, size,
                                         LR_DEFAULTCOLOR | LR_SHARED));
}

}  // namespace

void ShowProgramIcon(HWND window) {
    if (HICON big = LoadProgramIcon(GetSystemMetrics(SM_CXICON))) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    }
    if (HICON small = LoadProgramIcon(GetSystemMetrics(SM_CXSMICON))) {
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
}
