#include "uninstaller/uninstaller_run.h"


#include <system_error>
#include <thread>

#include "base/ansi_text.h"
#include "base/unique_com.h"
#include "frame/exit_code.h"
#include "frame/run_log.h"
#include "frame/ui_dispatcher.h"
#include "params/install_params.h"
#include "params/product.h"
#include "payload/payload_resource.h"
#include "payload/setup_records.h"
#include "system/console_output.h"
#include "system/crash_dump.h"
#include "system/install_lock.h"
#include "system/install_log.h"
#include "toolkit/archive/skin_resources.h"
#include "toolkit/window/message_loop.h"
#include "uninstall/uninstall_run.h"
#include "uninstaller/outcome_text.h"
#include "uninstaller/protected_uninstaller.h"
#include "uninstaller/removal_progress.h"
#include "uninstaller/uninstall_window.h"

namespace {

constexpr wchar_t kBoxTitle[] = L"卸载Quillo屏幕录制";
// The toolkit's dialog style (popup with caption and system menu), shown once centred.
constexpr DWORD kWindowStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;

// The skin is a plain zip among the program's resources, read in place for the whole run.
void LoadUninstallerSkin() {
    const std::span<const unsigned char> skin = FindResourceBytes(L"IDR_UNINSTALLSKIN", L"ZIPRES");
    SkinUI::SkinResources& resources = SkinUI::SkinResources::Get();
    resources.SetResourceZipBuffer({skin.data(), skin.size()}, nullptr);
    resources.LoadResourceIndex(L"res.xml", nullptr);
}

ExitCode RunWindow(HINSTANCE instance) {
    // The window keeps COM initialised on its thread for its whole run (screen readers ask
    // through it).
    const ComApartmentScope com;
    if (!com.usable()) return ExitCode::InstallFailed;
    SkinUI::SkinResources::Get().SetInstance(instance);
    LoadUninstallerSkin();
    // The parameters' default for deleting the user's data, read once: the window holds the choice.
    GetInstallParams()->ApplyDefaults();
    const bool deleteUserData = GetInstallParams()->GetInt(param::kDeleteUserData) != 0;
    // The removal's thread reports to the window through it; it outlives the window.
    const UiDispatchWindow dispatcher;
    UninstallWindow window(deleteUserData);
    // A layout that cannot be loaded has been shown to the user, and no window was made.
    if (window.Create(nullptr, kBoxTitle, kWindowStyle, 0) == nullptr) return ExitCode::InstallFailed;
    window.CenterWindow();
    ::ShowWindow(window.GetHWND(), SW_SHOW);
    SkinUI::RunMessageLoop();
    return window.RunExitCode();
}

// Deployment tools read why on standard output, as from a silent install, with the log's path.
void PrintOutcome(const std::wstring& text) {
    WriteToStandardOutput("Uninstall: " + OemFromWide(text) + "\n");
    const std::wstring log = InstallLog::Get().Path();
    if (!log.empty()) WriteToStandardOutput("Log: " + OemFromWide(log) + "\n");
}

ExitCode RunSilently() {
    // Nobody is there to close a program that holds a file: it goes at the next restart instead.
    const UninstallRequest request{.deleteUserData = false, .removeHeldAtRestart = true};
    UnwatchedRemovalProgress progress;
    UninstallOutcome outcome;
    try {
        std::thread removal([&] { outcome = RunUninstall(request, progress); });
        removal.join();
    } catch (const std::system_error&) {
        outcome.end = UninstallEnd::Failed;
        outcome.failure = UninstallFailure::NotStarted;
        outcome.reason = L"the removal's thread could not be started";
    }
    InstallLog::Get().Line(L"outcome: " + PlainOutcomeText(outcome));
    if (outcome.end != UninstallEnd::Removed) PrintOutcome(PlainOutcomeText(outcome));
    return ExitCodeFor(outcome.end);
}

// Hands the exit code to the first run and, once it has ended, deletes its file, which the
// removal could only move aside while the first run was waiting (a removal that has committed is
// finished like one a kill interrupted). An install or uninstall begun since finishes it instead.
void FinishAfterFirstRun(FirstRunHandOver& handOver, ExitCode code) {
    if (!handOver.GiveExitCode(static_cast<int>(code)) || !handOver.WaitForFirstRunToEnd()) return;
    if (const InstallLock lock = TryAcquireInstallLock()) RecoverInterruptedUninstalls();
}

}  // namespace

int RunUninstaller(HINSTANCE instance, const UninstallerOptions& options) {
    // Before anything ends the product's programs: the first run waits for this copy's code.
    FirstRunHandOver handOver(options.handOver);
    StartRunLog(RunLogStart{.job = L"uninstall",
                            .identity = L"uninstaller " + std::wstring(product::kVersion),
                            .mode = options.silent ? L"silent" : L"window",
                            .requestedFile = {}});
    InstallLog::Get().Line(L"started from: " + options.startedFrom);
    // Only a folder administrators alone can change may hold what this elevated program runs.
    if (!RunsFromProtectedFolder()) {
        constexpr wchar_t kRefused[] = L"refused: the uninstaller does not run from a folder only administrators can change";
        InstallLog::Get().Line(kRefused);
        if (options.silent) PrintOutcome(kRefused);
        EndRunLog(ExitCode::InstallFailed);
        return static_cast<int>(ExitCode::InstallFailed);
    }
    // One install or uninstall at a time on the machine.
    InstallLock lock = TryAcquireInstallLock();
    if (!lock) {
        constexpr wchar_t kAnotherRunning[] = L"another install or uninstall of the product is running";
        InstallLog::Get().Line(kAnotherRunning);
        if (options.silent) {
            PrintOutcome(kAnotherRunning);
        } else {
            MessageBoxW(nullptr, L"Quillo屏幕录制 的另一个安装或卸载程序正在运行，请等它结束后再卸载。", kBoxTitle,
                        MB_OK | MB_ICONINFORMATION);
        }
        EndRunLog(ExitCode::AnotherInstallRunning);
        return static_cast<int>(ExitCode::AnotherInstallRunning);
    }
    if (const SetupRecords records = SetupRecords::Hold(); records.valid()) SetCrashDumpFolder(records.Folder());
    RecoverInterruptedUninstalls();
    const ExitCode code = options.silent ? RunSilently() : RunWindow(instance);
    // The product is gone: this program, its folder and, when nothing else is left there, the
    // installer's records go at the next restart.
    if (code == ExitCode::Success || code == ExitCode::RestartRequired) {
        ScheduleOwnRemovalAtRestart();
    }
    // The caller may install again as soon as the first run answers: the lock goes first.
    lock = InstallLock();
    FinishAfterFirstRun(handOver, code);
    EndRunLog(code);
    return static_cast<int>(code);
}
