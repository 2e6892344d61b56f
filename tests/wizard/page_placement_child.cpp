// The wizard's window with a skin that places its progress page inside a label, where no child
// can go: the layout drops the page, and the window must fail as for a layout it cannot read
// (the failure box, exit code 1) instead of running on with a page that no longer exists.
// Started by wizard_window_test.
#include <windows.h>

#include "engine/install_runner.h"
#include "params/install_params.h"
#include "toolkit/skin_fixtures.h"
#include "toolkit/archive/skin_resources.h"
#include "wizard/wizard_window.h"

int main() {
    SkinUI::SkinResources::Get().SetInstance(GetModuleHandleW(nullptr));
    static const std::vector<std::uint8_t> skin =
        SkinUI::testing::ZipBuilder()
            .Add("res.xml", "<Res/>")
            .Add("DlgMain.xml",
                 "<Window size=\"300,200\"><TabLayout name=\"stepTabLayout\"><WelcomeWidget/>"
                 "<Label><ProgressWidget/></Label><CompleteWidget/></TabLayout></Window>")
            .Build();
    SkinUI::SkinResources::Get().SetResourceZipBuffer(skin, nullptr);
    InstallRunner runner(nullptr);
    WizardWindow window(runner, InstallRequest{.folder = Path(L"C:\\Apps\\ZEVudedEdudev")});
    return window.Create(nullptr, L"Wizard", WS_POPUP, 0, 0, 0, 300, 200) == nullptr ? 1 : 0;
}
