// What the elevated wizard offers as shell or browser UI runs in the desktop user's shell, not in
// setup.exe: the agreement and privacy pages open through the desktop shell (a probe registered as
// the handler of web addresses records who started it), and the folder browser is the desktop
// shell's own dialog, whose answer the wizard still checks by the install folder rule. Under Wine
// every process has the same token, so what shows is which process starts or shows them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "base/utf8_text.h"
#include "params/product.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/failure_box.h"
#include "support/scratch_folder.h"
#include "system/process_control.h"
#include "wizard/wizard_driver.h"

namespace {

using namespace std::chrono_literals;

constexpr POINT kInstallButton{300, 231};
constexpr POINT kInstallButtonSample{230, 212};
constexpr POINT kAgreementLink{175, 288};
constexpr POINT kPrivacyLink{269, 288};
constexpr POINT kCustomToggle{524, 288};
constexpr POINT kCloseButton{576, 22};
constexpr POINT kBrowseButton{532, 342};  // in the options area
constexpr wchar_t kBrowserTitle[] = L"请选择安装路径";
constexpr wchar_t kHandlerKey[] = L"Software\\Classes\\https\\shell\\open\\command";

bool OnWelcomePage(const WizardDriver& wizard) {
    return IsBrandBlue(wizard.PixelAt(kInstallButtonSample.x, kInstallButtonSample.y));
}

// The program name of a running process; empty when it is not running.
std::wstring ProcessName(DWORD processId) {
    const UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == processId) return entry.szExeFile;
    }
    return {};
}

// The probe registered as the machine's handler of https addresses (the classes Wine's shell reads,
// in both registry views) for the owner's lifetime, each start appending a line to `record`; the
// handler there before comes back afterwards.
class PageHandlerProbe {
public:
    explicit PageHandlerProbe(const std::wstring& record) {
        const std::wstring command =
            L"\"" + BuildBinFolder() + L"page_handler_probe.exe\" \"" + record + L"\" \"%1\"";
        for (View& view : views_) {
            if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHandlerKey, 0, nullptr, 0, KEY_READ | KEY_WRITE | view.flag,
                                nullptr, view.key.put(), nullptr) != ERROR_SUCCESS) {
                return;
            }
            wchar_t before[1024] = {};
            DWORD size = sizeof(before) - sizeof(wchar_t);
            view.hadHandler = RegQueryValueExW(view.key.get(), nullptr, nullptr, nullptr,
                                               reinterpret_cast<BYTE*>(before), &size) == ERROR_SUCCESS;
            view.before = before;
            if (!SetDefault(view.key.get(), command)) return;
        }
        registered_ = true;
    }
    ~PageHandlerProbe() {
        // Backwards: where both views are one key, the first view read the handler from before.
        for (auto view = std::rbegin(views_); view != std::rend(views_); ++view) {
            if (!view->key) continue;
            if (view->hadHandler) {
                SetDefault(view->key.get(), view->before);
            } else {
                RegDeleteValueW(view->key.get(), nullptr);
            }
        }
    }
    PageHandlerProbe(const PageHandlerProbe&) = delete;
    PageHandlerProbe& operator=(const PageHandlerProbe&) = delete;

    bool registered() const { return registered_; }

private:
    struct View {
        REGSAM flag;
        UniqueRegistryKey key;
        bool hadHandler = false;
        std::wstring before;
    };
    static bool SetDefault(HKEY key, const std::wstring& text) {
        return RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                              static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    View views_[2] = {{KEY_WOW64_64KEY, {}, false, {}}, {KEY_WOW64_32KEY, {}, false, {}}};
    bool registered_ = false;
};

struct BrowserSearch {
    DWORD notProcess;
    HWND found;
};

// A folder browser titled as the wizard's, shown by a process other than setup.exe.
BOOL CALLBACK MatchFolderBrowser(HWND window, LPARAM target) {
    auto* search = reinterpret_cast<BrowserSearch*>(target);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (std::wstring(className) != L"#32770" || !IsWindowVisible(window) || process == search->notProcess ||
        FindWindowExW(window, nullptr, L"SysTreeView32", nullptr) == nullptr) {
        return TRUE;
    }
    for (HWND text = FindWindowExW(window, nullptr, L"Static", nullptr); text != nullptr;
         text = FindWindowExW(window, text, L"Static", nullptr)) {
        wchar_t title[64] = {};
        GetWindowTextW(text, title, 64);
        if (std::wstring(title) == kBrowserTitle) {
            search->found = window;
            return FALSE;
        }
    }
    return TRUE;
}

std::vector<HWND> FolderBrowsersBeside(DWORD setupProcess) {
    std::vector<HWND> browsers;
    BrowserSearch search{setupProcess, nullptr};
    EnumWindows(&MatchFolderBrowser, reinterpret_cast<LPARAM>(&search));
    if (search.found) browsers.push_back(search.found);
    return browsers;
}

// The wizard's folder browser once it is shown (up to 20 s); null when none is.
HWND WaitForFolderBrowser(DWORD setupProcess) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            const std::vector<HWND> browsers = FolderBrowsersBeside(setupProcess);
            found = browsers.empty() ? nullptr : browsers.front();
            return found != nullptr;
        },
        20s);
    return found;
}

// Walks the browser's folder tree as a user clicks through it, reading each folder's name from
// the box under the tree that shows the selection, down to `path` (on drive C:), and presses OK.
class FolderBrowserHand {
public:
    explicit FolderBrowserHand(HWND browser)
        : browser_(browser),
          tree_(FindWindowExW(browser, nullptr, L"SysTreeView32", nullptr)),
          nameBox_(FindWindowExW(browser, nullptr, L"Edit", nullptr)) {}

    bool Choose(const std::wstring& path) {
        std::optional<HTREEITEM> at = FindDrive(Item(TVGN_ROOT, nullptr), 2);
        if (!at) return false;
        for (std::size_t start = 3; start < path.size();) {
            std::size_t end = path.find(L'\\', start);
            if (end == std::wstring::npos) end = path.size();
            at = Child(*at, path.substr(start, end - start));
            if (!at) return false;
            start = end + 1;
        }
        Select(*at);
        PostMessageW(browser_, WM_COMMAND, IDOK, 0);
        return true;
    }

private:
    HTREEITEM Item(UINT relation, HTREEITEM of) const {
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(of)));
    }
    void Select(HTREEITEM item) const { SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
    std::wstring NameOf(HTREEITEM item) const {
        Select(item);
        wchar_t name[MAX_PATH] = {};
        SendMessageW(nameBox_, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(name));
        return name;
    }
    // The drive C: at most `depth` levels below `item` (the desktop, then the computer).
    std::optional<HTREEITEM> FindDrive(HTREEITEM item, int depth) const {
        if (item == nullptr) return std::nullopt;
        if (NameOf(item).find(L"(C:)") != std::wstring::npos) return item;
        if (depth == 0) return std::nullopt;
        SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        for (HTREEITEM child = Item(TVGN_CHILD, item); child != nullptr; child = Item(TVGN_NEXT, child)) {
            if (const auto drive = FindDrive(child, depth - 1)) return drive;
        }
        return std::nullopt;
    }
    std::optional<HTREEITEM> Child(HTREEITEM parent, const std::wstring& name) const {
        SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
        for (HTREEITEM child = Item(TVGN_CHILD, parent); child != nullptr; child = Item(TVGN_NEXT, child)) {
            if (_wcsicmp(NameOf(child).c_str(), name.c_str()) == 0) return child;
        }
        return std::nullopt;
    }

    HWND browser_;
    HWND tree_;
    HWND nameBox_;
};

void CloseWizard(WizardDriver& wizard) {
    wizard.Click(kCloseButton.x, kCloseButton.y);
    DWORD exitCode = 1;
    EXPECT_TRUE(wizard.WaitForExit(10s, exitCode));
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
}

// Each link starts the desktop user's handler of the page's address, with the shell as its parent.
TEST(WizardDesktopShell, TheAgreementAndPrivacyLinksOpenThroughTheDesktopShell) {
    const ScratchFolder scratch(L"quillo-page-handler");
    const std::wstring record = scratch / L"opened.txt";
    const PageHandlerProbe probe(record);
    ASSERT_TRUE(probe.registered());
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnWelcomePage(wizard); }, 5s));

    const struct {
        POINT link;
        const wchar_t* page;
    } links[] = {{kAgreementLink, L"agree.html"}, {kPrivacyLink, L"privacy.html"}};
    std::size_t opened = 0;
    for (const auto& link : links) {
        const std::string url = Utf8FromUtf16(std::wstring(product::kWebPage) + link.page);
        wizard.Click(link.link.x, link.link.y);
        ASSERT_TRUE(WaitUntil([&] { return ReadOrEmpty(record).find(url) != std::string::npos; }, 15s))
            << "the handler was not started for " << url << "; recorded: " << ReadOrEmpty(record);
        const std::string recorded = ReadOrEmpty(record);
        const std::size_t line = recorded.find(url);
        const std::string fields = recorded.substr(line, recorded.find('\n', line) - line);
        // "<address>\t<parent program>\t<parent process id>"
        const std::size_t tab = fields.find('\t');
        const std::size_t secondTab = fields.find('\t', tab + 1);
        const std::string parent = fields.substr(tab + 1, secondTab - tab - 1);
        EXPECT_EQ(_stricmp(parent.c_str(), "explorer.exe"), 0) << fields;
        EXPECT_NE(std::stoul(fields.substr(secondTab + 1)), wizard.ProcessId()) << fields;
        ++opened;
    }
    Sleep(1000);
    const std::string recorded = ReadOrEmpty(record);
    EXPECT_EQ(static_cast<std::size_t>(std::count(recorded.begin(), recorded.end(), '\n')), opened)
        << "a page was opened more than once: " << recorded;
    CloseWizard(wizard);
}

// The browse button opens the desktop shell's folder browser, once however often it is pressed;
// a cancel changes nothing, a folder the install folder rule refuses is refused as if typed, and
// an accepted one is where the install goes.
TEST(WizardDesktopShell, TheFolderBrowserIsTheDesktopShellsAndItsAnswerIsChecked) {
    const std::wstring picked = L"C:\\quillo picker e2e";
    RemoveTree(picked);
    ASSERT_TRUE(CreateDirectoryW(picked.c_str(), nullptr));
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnWelcomePage(wizard); }, 5s));
    wizard.Click(kCustomToggle.x, kCustomToggle.y);
    Sleep(300);

    wizard.Click(kBrowseButton.x, kBrowseButton.y);
    HWND browser = WaitForFolderBrowser(wizard.ProcessId());
    ASSERT_NE(browser, nullptr) << "no folder browser shown";
    DWORD browserProcess = 0;
    GetWindowThreadProcessId(browser, &browserProcess);
    EXPECT_EQ(_wcsicmp(ProcessName(browserProcess).c_str(), L"explorer.exe"), 0)
        << "shown by " << ProcessName(browserProcess).c_str();
    // The button waits for the open browser's answer.
    wizard.Click(kBrowseButton.x, kBrowseButton.y);
    Sleep(1500);
    EXPECT_EQ(FolderBrowsersBeside(wizard.ProcessId()).size(), 1u);
    PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browser); }, 10s));
    Sleep(500);  // the wizard hears of the cancel after the browser has gone

    wizard.Click(kBrowseButton.x, kBrowseButton.y);
    browser = WaitForFolderBrowser(wizard.ProcessId());
    ASSERT_NE(browser, nullptr) << "no folder browser shown after a cancel";
    ASSERT_TRUE(FolderBrowserHand(browser).Choose(L"C:\\windows"));
    std::wstring refusal;
    ASSERT_TRUE(DismissMessageBox(wizard.ProcessId(), L"安装路径无效", refusal)) << "the system folder was taken";
    EXPECT_NE(refusal.find(L"系统文件夹"), std::wstring::npos) << refusal.c_str();

    wizard.Click(kBrowseButton.x, kBrowseButton.y);
    browser = WaitForFolderBrowser(wizard.ProcessId());
    ASSERT_NE(browser, nullptr) << "no folder browser shown after a refusal";
    ASSERT_TRUE(FolderBrowserHand(browser).Choose(picked));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browser); }, 10s)) << "the folder browser did not take the folder";
    Sleep(1000);
    wizard.Click(kInstallButton.x, kInstallButton.y);
    const std::wstring installed = picked + L"\\" + std::wstring(product::kFolderName) + L"\\Launcher.exe";
    EXPECT_TRUE(WaitUntil([&] { return IsFilePath(installed) && OnWelcomePage(wizard); }, 120s))
        << "nothing installed below the picked folder";
    CloseWizard(wizard);
    EndProductProcesses(product::kExecutables, std::vector<std::wstring>{picked});
    RemoveTree(picked);
}

// A wizard closed while its folder browser is open takes the browser with it.
TEST(WizardDesktopShell, ClosingTheWizardClosesItsOpenFolderBrowser) {
    WizardDriver wizard(BuildBinFolder() + L"setup.exe");
    ASSERT_TRUE(wizard.WaitForWindow());
    ASSERT_TRUE(WaitUntil([&] { return OnWelcomePage(wizard); }, 5s));
    wizard.Click(kCustomToggle.x, kCustomToggle.y);
    Sleep(300);
    wizard.Click(kBrowseButton.x, kBrowseButton.y);
    const HWND browser = WaitForFolderBrowser(wizard.ProcessId());
    ASSERT_NE(browser, nullptr) << "no folder browser shown";
    CloseWizard(wizard);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(browser); }, 10s)) << "the folder browser stayed open";
    if (IsWindow(browser)) PostMessageW(browser, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace
