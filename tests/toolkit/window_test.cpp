#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "support/child_process.h"
#include "support/failure_box.h"
#include "toolkit/archive/skin_resources.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/container.h"
#include "toolkit/skin_fixtures.h"
#include "toolkit/window/layout_builder.h"
#include "toolkit/window/window_wnd.h"

namespace SkinUI {
namespace {

void PumpMessages(HWND window) {
    MSG msg{};
    for (int i = 0; i < 200 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (CPaintManagerUI::TranslateMessage(msg)) continue;
        ::TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    (void)window;
}

class TestWindow : public WindowImplBase {
public:
    std::vector<WPARAM> defaultKeys;
    std::vector<WPARAM> keysReachingWindow;
    std::vector<std::wstring> notifications;
    bool ready = false;
    bool final = false;

protected:
    const wchar_t* WindowClassName() const override { return L"QuilloToolkitTestWindow"; }
    std::wstring GetLayoutFile() const override { return L"Dlg\\Main.xml"; }
    void OnWindowReady() override { ready = m_PaintManager.FindControlByName(L"closebtn") != nullptr; }
    bool OnDefaultKey(WPARAM key) override {
        defaultKeys.push_back(key);
        return WindowImplBase::OnDefaultKey(key);
    }
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        keysReachingWindow.push_back(wParam);
        return WindowImplBase::OnKeyDown(message, wParam, lParam, handled);
    }
    void Notify(TNotifyUI& msg) override {
        notifications.push_back(msg.sType + L" " + msg.pSender->GetName());
        WindowImplBase::Notify(msg);
    }
    void OnWindowFinal(HWND hwnd) override {
        WindowImplBase::OnWindowFinal(hwnd);
        final = true;
    }
};

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skin_ = new std::vector<std::uint8_t>(
            testing::ZipBuilder()
                .Add("res.xml", "<Res><Xml id=\"main\" path=\"Dlg/Main.xml\"/></Res>")
                .Add("Dlg/Main.xml",
                     "<Window size=\"300,200\" caption=\"0,0,0,40\" roundcorner=\"4,4\">"
                     "<VerticalLayout bkcolor=\"#FFFFFFFF\"><Control height=\"40\"/>"
                     "<Button name=\"closebtn\" height=\"30\"/><Control/></VerticalLayout></Window>",
                     true)
                .Add("Row.xml", "<HorizontalLayout height=\"10\"/>")
                .Add("Loop.xml", "<VerticalLayout><Include source=\"Loop.xml\" count=\"100\"/></VerticalLayout>")
                .Build());
        SkinResources::Get().ResetForTesting();
        CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        CPaintManagerUI::SetResourceZipBuffer(skin_->data(), skin_->size(), nullptr);
        ASSERT_TRUE(CPaintManagerUI::LoadResourceIndex(L"res.xml", nullptr));
    }
    static void TearDownTestSuite() {
        SkinResources::Get().ResetForTesting();
        delete skin_;
    }
    static std::vector<std::uint8_t>* skin_;
};

std::vector<std::uint8_t>* WindowTest::skin_ = nullptr;

TEST_F(WindowTest, BuildsFromTheSkinAndClosesThroughCloseBtn) {
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP | WS_VISIBLE, 0, 0, 0, 10, 10), nullptr);
    EXPECT_TRUE(window.ready);
    RECT rect{};
    GetWindowRect(window.GetHWND(), &rect);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(GetWindowLongW(window.GetHWND(), GWL_STYLE) & WS_CAPTION, 0);

    const HWND hwnd = window.GetHWND();
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(150, 20)), HTCAPTION) << "a passive control in the caption";
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(150, 100)), HTCLIENT);

    // Enter reaches OnDefaultKey through the message filter and still goes on to the window.
    PostMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    PostQuitMessage(7);
    EXPECT_EQ(CPaintManagerUI::RunMessageLoop(), 7);
    UpdateWindow(hwnd);
    PumpMessages(hwnd);
    EXPECT_EQ(window.defaultKeys, std::vector<WPARAM>{VK_RETURN});
    EXPECT_EQ(window.keysReachingWindow, std::vector<WPARAM>{VK_RETURN});

    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 55));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(150, 55));
    EXPECT_EQ(window.notifications, (std::vector<std::wstring>{L"windowinit ", L"click closebtn"}));
    PumpMessages(hwnd);
    EXPECT_FALSE(IsWindow(hwnd)) << "closebtn posts WM_CLOSE, which destroys the window";
    EXPECT_TRUE(window.final);
    EXPECT_EQ(window.GetHWND(), nullptr);
}

TEST_F(WindowTest, CenterWindowCentresOnTheWorkArea) {
    TestWindow window;
    ASSERT_NE(window.Create(nullptr, L"Test", WS_POPUP, 0, 0, 0, 10, 10), nullptr);
    window.CenterWindow();
    RECT rect{};
    GetWindowRect(window.GetHWND(), &rect);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_NEAR((rect.left + rect.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, (work.top + work.bottom) / 2, 1);
    EXPECT_EQ(rect.right - rect.left, 300) << "the size is kept";
}

TEST_F(WindowTest, DestroyingTheObjectDestroysItsWindow) {
    HWND hwnd = nullptr;
    {
        TestWindow window;
        hwnd = window.Create(nullptr, L"Test", WS_POPUP, 0, 0, 0, 10, 10);
        ASSERT_NE(hwnd, nullptr);
    }
    EXPECT_FALSE(IsWindow(hwnd));
}

// A layout including itself 100 times at every level would never end without an overall bound.
TEST_F(WindowTest, IncludeRepeatsALayoutAndLoopsEnd) {
    CPaintManagerUI manager;
    LayoutBuilder builder;
    auto* root = dynamic_cast<CContainerUI*>(builder.BuildFromXml(
        L"<VerticalLayout><Include source=\"Row.xml\" count=\"3\"/><Include source=\"Loop.xml\"/></VerticalLayout>",
        nullptr, nullptr, &manager));
    ASSERT_NE(root, nullptr);
    manager.AttachRoot(root);
    EXPECT_EQ(root->GetCount(), 4);
    EXPECT_NE(dynamic_cast<CHorizontalLayoutUI*>(root->GetItemAt(2)), nullptr);
}

TEST(LayoutFailureTest, MissingLayoutShowsTheBoxAndExitsWithOne) {
    std::wstring commandLine = L"\"" + BuildBinFolder() + L"toolkit_layout_failure_child.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    std::wstring text;
    const bool shown = DismissLayoutFailureBox(info.dwProcessId, text);
    if (!shown) TerminateProcess(process.get(), 99);
    ASSERT_TRUE(shown) << "no failure box appeared";
    EXPECT_EQ(text, L"加载资源文件失败：Missing.xml");
    ASSERT_EQ(WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, 1u);
}

}  // namespace
}  // namespace SkinUI
