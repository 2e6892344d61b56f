// A setup.exe whose payload is damaged: the wizard must say the install failed and let the user
// close it, instead of sitting on the progress page with the close command refused.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "wizard/wizard_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr POINT kInstallButton{300, 231};
constexpr POINT kInstallButtonSample{230, 212};

BOOL CALLBACK TakeLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
    *reinterpret_cast<WORD*>(found) = language;
    return FALSE;
}

// Replaces the payload resource of the program at `path` with bytes that are no archive.
bool DamagePayload(const std::wstring& path) {
    WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    if (HMODULE image = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        EnumResourceLanguagesW(image, L"ZIPRES", L"IDR_STEP7ZRES", TakeLanguage, reinterpret_cast<LONG_PTR>(&language));
        FreeLibrary(image);
    }
    HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    if (update == nullptr) return false;
    char junk[4096];
    for (size_t i = 0; i < sizeof(junk); ++i) junk[i] = static_cast<char>(i * 7 + 3);
    const bool replaced = UpdateResourceW(update, L"ZIPRES", L"IDR_STEP7ZRES", language, junk, sizeof(junk)) != FALSE;
    return EndUpdateResourceW(update, !replaced) != FALSE && replaced;
}

TEST(WizardFailure, ADamagedPayloadEndsOnTheProgressPageAndTheWindowCanBeClosed) {
    const ScratchFolder folder(L"quillo wizard failure");
    const std::wstring setup = folder / L"setup.exe";
    ASSERT_TRUE(CopyFileW((BuildBinFolder() + L"setup.exe").c_str(), setup.c_str(), FALSE));
    ASSERT_TRUE(DamagePayload(setup));

    WizardDriver wizard(setup);
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)); }, 5s));
    wizard.Click(kInstallButton.x, kInstallButton.y);
    ASSERT_TRUE(WaitUntil([&] { return !IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)); }, 10s));

    // Once the failure is reported the install is over: Alt+F4 is no longer refused. The
    // complete page never appears.
    const bool closed = WaitUntil(
        [&] {
            EXPECT_FALSE(IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y)))
                << "the complete page appeared after a failed install";
            wizard.PressKey(VK_F4, true);
            return !wizard.WindowAlive();
        },
        60s);
    EXPECT_TRUE(closed) << "the window stayed unclosable after the install failed";
    DWORD exitCode = 1;
    ASSERT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace
