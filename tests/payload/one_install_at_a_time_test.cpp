// One install at a time on the machine: a second setup.exe started while one runs touches nothing
// and exits 1618.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "held_install.h"
#include "payload_fixtures.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "system/install_lock.h"
#include "tree_compare.h"
#include "params/product.h"

namespace {

std::wstring TreeFixture() { return std::wstring(kPayloadFixtures) + L"\\tree"; }

// Whether another thread of this process, standing for another install, could take the lock now.
bool FreeForAnotherThread() {
    bool acquired = false;
    std::thread([&] { acquired = TryAcquireInstallLock().held(); }).join();
    return acquired;
}

// Waits until the install logging to `log` has logged the step before its unpacking: it holds the
// lock from its start. Another install started before that could take the lock first: under load
// the first child can start last.
bool PastPreparationWithin(const std::wstring& log, DWORD milliseconds) {
    for (const ULONGLONG deadline = GetTickCount64() + milliseconds; GetTickCount64() < deadline; Sleep(10)) {
        if (ReadOrEmpty(log).find("step preparation: ") != std::string::npos) return true;
    }
    return false;
}

bool HasPrivateNamespaces() {
    return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreatePrivateNamespaceW") != nullptr;
}

// Who holds the lock decides: nobody, a running holder, a holder that ended without letting go.
TEST(InstallLock, IsRefusedOnlyWhileAnotherHolderRuns) {
    EXPECT_TRUE(FreeForAnotherThread()) << "nobody holds it";
    {
        const InstallLock held = TryAcquireInstallLock();
        ASSERT_TRUE(held.held());
        EXPECT_FALSE(FreeForAnotherThread()) << "held";
    }
    EXPECT_TRUE(FreeForAnotherThread()) << "let go";

    // A holder that ends without letting go (a killed install) leaves it abandoned, not held.
    InstallLock abandoned;
    std::thread([&] { abandoned = TryAcquireInstallLock(); }).join();
    ASSERT_TRUE(abandoned.held());
    EXPECT_TRUE(FreeForAnotherThread()) << "abandoned";
}

// Any user may make a mutex of the global name first, and with it would keep every install out.
// Where the system has private namespaces the lock lives in one bound to the administrators, so
// such a mutex changes nothing. Wine 8 has none (its kernel32 lacks CreatePrivateNamespaceW): there
// the lock is still the global mutex, as on any system without them, and only that is shown.
TEST(InstallLock, AGlobalMutexMadeByAnotherDoesNotKeepInstallsOut) {
    if (!HasPrivateNamespaces()) {
        const InstallLock held = TryAcquireInstallLock();
        ASSERT_TRUE(held.held());
        EXPECT_TRUE(UniqueHandle(OpenMutexW(SYNCHRONIZE, FALSE, kGlobalInstallLockName)).valid())
            << "without private namespaces the lock is the global mutex";
        GTEST_SKIP() << "no private namespaces on this system: the lock is the global mutex here";
    }
    // Held by a thread that stays for the test's length, as another user's running process would
    // hold it (a holder that ended would leave it abandoned, which proves nothing).
    const UniqueHandle made(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle letGo(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    bool squatting = false;
    std::thread squatter([&] {
        const UniqueHandle squatted(CreateMutexW(nullptr, TRUE, kGlobalInstallLockName));
        squatting = squatted.valid() && GetLastError() != ERROR_ALREADY_EXISTS;
        SetEvent(made.get());
        WaitForSingleObject(letGo.get(), INFINITE);
        if (squatted) ReleaseMutex(squatted.get());
    });
    WaitForSingleObject(made.get(), INFINITE);
    EXPECT_TRUE(squatting);
    {
        const InstallLock held = TryAcquireInstallLock();
        EXPECT_TRUE(held.held()) << "a mutex of the global name kept the install out";
        EXPECT_FALSE(FreeForAnotherThread()) << "the lock itself still keeps a second install out";
    }
    SetEvent(letGo.get());
    squatter.join();
}

TEST(OneInstallAtATime, ASilentInstallWhileTheLockIsHeldExits1618AndTouchesNothing) {
    const ScratchFolder parent(L"quillo-install-locked");
    const InstallLock held = TryAcquireInstallLock();
    ASSERT_TRUE(held.held());

    const ScratchFolder logFolder(L"quillo-install-locked-log");
    const std::wstring log = logFolder / L"install.log";
    const ChildResult run = RunSetupVariant(L"good", parent.path(), L"\"/log=" + log + L"\"");
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::AnotherInstallRunning)) << run.output;
    EXPECT_EQ(GetFileAttributesW((parent / L"ZEVudedEdudev").c_str()), INVALID_FILE_ATTRIBUTES);
    // The refusal is said on standard output and in the log, which names the copy's channel as
    // every run's does and ends with the exit code.
    EXPECT_NE(run.output.find("Install failed: another install is running"), std::string::npos) << run.output;
    const std::string logText = ReadOrEmpty(log);
    EXPECT_NE(logText.find(" setup " + std::string(product::kVersion.begin(), product::kVersion.end()) + ", channel setup_goodq\r\n"), std::string::npos) << logText;
    EXPECT_NE(logText.find("failed: another install is running"), std::string::npos) << logText;
    EXPECT_TRUE(logText.ends_with("exit code: 1618\r\n")) << logText;
}

// A second install started while the first is in the middle of its unpacking ends at once, and the
// first completes with every file intact.
TEST(OneInstallAtATime, ASecondInstallDuringTheFirstsUnpackingExits1618) {
    const ScratchFolder parent(L"quillo-install-second");
    const ScratchFolder logFolder(L"quillo-install-second-log");
    const std::wstring log = logFolder / L"first.log";
    InstallHeldInItsUnpacking first(L"good", parent.path(), L"\"/log=" + log + L"\"");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(PastPreparationWithin(log, 30000));

    const ChildResult second = RunSetupVariant(L"good", parent.path());
    EXPECT_TRUE(first.running());
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.exitCode, ExitValue(ExitCode::AnotherInstallRunning)) << second.output;

    const ChildResult run = first.Finish();
    EXPECT_EQ(run.exitCode, ExitValue(ExitCode::Success)) << run.output;
    ExpectSameTree(TreeFixture(), parent / L"ZEVudedEdudev");
}

// Started together into the same folder: whichever is first installs, the other stops at once
// (or, when the first has ended before it starts, installs the same files again).
TEST(OneInstallAtATime, TwoSilentInstallsStartedTogetherNeverBothWrite) {
    const ScratchFolder parent(L"quillo-install-together");
    ChildResult runs[2];
    std::thread other([&] { runs[1] = RunSetupVariant(L"good", parent.path()); });
    runs[0] = RunSetupVariant(L"good", parent.path());
    other.join();

    int completed = 0;
    for (const ChildResult& run : runs) {
        EXPECT_FALSE(run.timedOut);
        EXPECT_TRUE(run.exitCode == ExitValue(ExitCode::Success) || run.exitCode == ExitValue(ExitCode::AnotherInstallRunning)) << run.exitCode << run.output;
        completed += run.exitCode == ExitValue(ExitCode::Success) ? 1 : 0;
    }
    EXPECT_GE(completed, 1);
    ExpectSameTree(TreeFixture(), parent / L"ZEVudedEdudev");
}

}  // namespace
