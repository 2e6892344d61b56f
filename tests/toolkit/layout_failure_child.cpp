// A program whose only window has a layout that is not in its skin: it must show the failure box
// and end with exit code 1. Started by window_test.
#include <windows.h>

#include "toolkit/archive/skin_resources.h"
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
    SkinUI::SkinResources::Get().SetInstance(GetModuleHandleW(nullptr));
    static const std::vector<std::uint8_t> skin = SkinUI::testing::ZipBuilder().Add("res.xml", "<Res/>").Build();
    SkinUI::SkinResources::Get().SetResourceZipBuffer(skin, nullptr);
    MissingLayoutWindow window;
    return window.Create(nullptr, L"Missing", WS_POPUP, 0, 0, 0, 100, 100) == nullptr ? 1 : 0;
}
