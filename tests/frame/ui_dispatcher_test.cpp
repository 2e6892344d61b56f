#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "frame/ui_dispatcher.h"

namespace {

// Runs this thread's messages until none is left.
void PumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A dispatcher window of this process (a wizard running beside the test has one of its own).
bool HasOwnDispatchWindow() {
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"Nuvestra_UITask_Dispatch_Class", nullptr); window;
         window = FindWindowExW(HWND_MESSAGE, window, L"Nuvestra_UITask_Dispatch_Class", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == GetCurrentProcessId()) return true;
    }
    return false;
}

class UiDispatcher : public ::testing::Test {
protected:
    void SetUp() override { dispatcher_.emplace(); }
    void TearDown() override { dispatcher_.reset(); }

    std::optional<UiDispatchWindow> dispatcher_;
};

// The install thread reports while the UI thread is busy (here: blocked until the thread is
// done); every report runs later, on the UI thread, in the order it was posted.
TEST_F(UiDispatcher, ReportsPostedWhileTheUiThreadIsBusyRunLaterInOrderOnIt) {
    const DWORD uiThread = GetCurrentThreadId();
    std::vector<int> ran;
    bool allOnUiThread = true;
    std::thread installThread([&] {
        for (int i = 0; i < 200; ++i) {
            PostToUiThread([&ran, &allOnUiThread, uiThread, i] {
                allOnUiThread = allOnUiThread && GetCurrentThreadId() == uiThread;
                ran.push_back(i);
            });
        }
    });
    installThread.join();
    EXPECT_TRUE(ran.empty());

    PumpMessages();
    ASSERT_EQ(ran.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_TRUE(allOnUiThread);
}

// Wind-down: what is still queued when the message loop has ended runs in the drain.
TEST_F(UiDispatcher, TheDrainRunsWhatIsStillQueued) {
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i) PostToUiThread([&ran, i] { ran.push_back(i); });
    dispatcher_->Drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

// Without a live dispatcher window (silent mode, or after wind-down) a report never runs, and
// the closure and what it holds are let go at once.
TEST_F(UiDispatcher, AfterWindDownAReportNeverRunsAndIsFreed) {
    dispatcher_.reset();
    bool ran = false;
    auto held = std::make_shared<int>(0);
    PostToUiThread([&ran, held] { ran = true; });
    std::thread([&ran, held] { PostToUiThread([&ran, held] { ran = true; }); }).join();
    PumpMessages();
    EXPECT_FALSE(ran);
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(HasOwnDispatchWindow());
}

}  // namespace
