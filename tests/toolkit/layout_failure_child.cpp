// A program whose only window has a layout that is not in its skin: it must show the failure box
// and end with exit code 1. Started by window_test.
#include <windows.h>

#include "toolkit/skin_fixtures.h"
#include "toolkit/window/window_wnd.h"

namespace {

class MissingLayoutWindow : public SkinUI::WindowImplBase {
protected:
    const wchar_t* WindowClassName() const override { return L"QuilloMissingLayout"; }
    std::wstring GetLayoutFile() const override { return L"Missing.xml"; }
};

}  // namespace

int main() {
    SkinUI::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    static const std::vector<std::uint8_t> skin = SkinUI::testing::ZipBuilder().Add("res.xml", "<Res/>").Build();
    SkinUI::CPaintManagerUI::SetResourceZipBuffer(skin.data(), skin.size(), nullptr);
    MissingLayoutWindow window;
    return window.Create(nullptr, L"Missing", WS_POPUP, 0, 0, 0, 100, 100) == nullptr ? 1 : 0;
}
