// The wizard window's own icon, taken from setup.exe as the program takes it from itself. (Wine
// does not answer WM_GETICON from another process, so the real wizard cannot be asked.)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/child_process.h"
#include "base/unique_resource.h"
#include "toolkit/archive/skin_resources.h"
#include "toolkit/window/window_icon.h"

namespace {

int IconWidth(HICON icon) {
    ICONINFO parts{};
    if (!GetIconInfo(icon, &parts)) return 0;
    BITMAP colour{};
    GetObjectW(parts.hbmColor, sizeof(colour), &colour);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    return colour.bmWidth;
}

class ProgramIcon : public testing::Test {
protected:
    void SetUp() override {
        window_ = CreateWindowExW(0, L"STATIC", L"icon", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window_);
        SkinUI::SkinResources::Get().SetInstance(GetModuleHandleW(nullptr));
    }
    HICON Icon(WPARAM kind) const { return reinterpret_cast<HICON>(SendMessageW(window_, WM_GETICON, kind, 0)); }

    HWND window_ = nullptr;
};

// The title bar and Alt+Tab take the big icon, the taskbar button the small one: each at the size
// the system draws it, not one size stretched.
TEST_F(ProgramIcon, WindowGetsTheProgramsIconAtTheSystemsSizes) {
    const UniqueModule setup(LoadLibraryExW((BuildBinFolder() + L"setup.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(setup);
    SkinUI::SkinResources::Get().SetInstance(setup.get());
    ShowProgramIcon(window_);
    ASSERT_NE(Icon(ICON_BIG), nullptr);
    ASSERT_NE(Icon(ICON_SMALL), nullptr);
    EXPECT_EQ(IconWidth(Icon(ICON_BIG)), GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(IconWidth(Icon(ICON_SMALL)), GetSystemMetrics(SM_CXSMICON));
}

TEST_F(ProgramIcon, AProgramWithoutTheIconLeavesTheWindowAsItWas) {
    SkinUI::SkinResources::Get().SetInstance(GetModuleHandleW(nullptr));
    ShowProgramIcon(window_);
    EXPECT_EQ(Icon(ICON_BIG), nullptr);
    EXPECT_EQ(Icon(ICON_SMALL), nullptr);
}

}  // namespace
