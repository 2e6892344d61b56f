#include <windows.h>
#include <objbase.h>

#include "shell/application.h"
#include "shell/command_line_args.h"
#include "shell/silent_install_dir.h"
#include "toolkit/window/paint_manager.h"

namespace {

// Keeps COM initialised on the main thread for the application's whole run.
class ComApartment {
public:
    ComApartment() : result_(CoInitialize(nullptr)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool ok() const { return SUCCEEDED(result_); }

private:
    HRESULT result_;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const ComApartment com;
    if (!com.ok()) return static_cast<int>(ExitCode::Success);

    CommandLineArgs args;
    args.Parse();
    const LaunchOptions options = ReadLaunchOptions(args);

    // The wizard's toolkit loads its window classes and resources through the program's module.
    if (!options.silent) SkinUI::CPaintManagerUI::SetInstance(instance);

    CNuvestraApp* app = GetApp();
    app->Init(options.silent);
    if (options.silent) ApplySilentInstallDir(options.silentParentFolder);
    return static_cast<int>(app->Run());
}
