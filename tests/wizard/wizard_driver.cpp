/*
 * Starts a setup program as a child process, finds its visible window by class, then drives it
 * with mouse and key events sent through SendInput at points relative to the window's top-left
 * corner, and reads back screen pixels. WaitForWindow has to run first: it fills window_, which
 * the click, drag, key, size and pixel calls all read. Before any key, MakeForeground repeats
 * activation until the window is foreground with a focused control, then waits for the process to
 * go idle. The constructor can set an environment variable and create a marker file around process
 * creation; the destructor removes the marker and ends a still-running process.
 */
#include "wizard/wizard_driver.h"

#include <thread>
#include <vector>


namespace {

constexpr wchar_t kWizardClass[] = L"Nuvestra";
constexpr wchar_t kWizardTitle[] = L"安装向导";
constexpr wchar_t kStayVariable[] = L"QUILLO_DEMO_STAY";

// The screen's device context, released again when the owner goes.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

struct WindowSearch {
    DWORD processId;  // 0: any process
    const wchar_t* windowClass;
    // Set by MatchWizardWindow to the first window that matches; stays null when none does.
    HWND found;
};

// Returns FALSE to stop EnumWindows at the first visible window of the wanted class whose owning
// process matches, or of any process when processId is 0.
BOOL CALLBACK MatchWizardWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    const bool ownerMatches = search->processId == 0 || owner == search->processId;
    if (ownerMatches && wcscmp(className, search->windowClass) == 0 && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// One SendInput call for the whole batch, so the events of a key press or a down/up pair enter the
// queue together.
void Send(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT KeyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT MouseInput(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

// Keeps the first language reported and returns FALSE, so the enumeration stops there.
BOOL CALLBACK TakeLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
    *reinterpret_cast<WORD*>(found) = language;
    return FALSE;
}

// The file whose presence in the temporary folder keeps the demo programs running.
std::wstring StayMarker() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // A failed GetTempPathW (0) or one needing a bigger buffer (length above MAX_PATH) yields
    // length 0, leaving the bare name; e.g. a temp path of length 8 keeps all 8 characters before
    // the name.
    return std::wstring(temp, length <= MAX_PATH ? length : 0) + kStayVariable;
}

}  // namespace

WizardDriver::WizardDriver(const std::wstring& setupPath, bool stayVariable, const wchar_t* windowClass)
    : windowClass_(windowClass) {
    if (stayVariable) {
        // Set in this process only for the child to inherit at creation.
        SetEnvironmentVariableW(kStayVariable, L"1");
        // The first-run program is started by the desktop shell, with the shell's environment.
        CloseHandle(CreateFileW(StayMarker().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
        stayMarker_ = true;
    }
    // Quoted so a path with blanks stays one argument.
    std::wstring commandLine = L"\"" + setupPath + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // On failure process_ stays empty and processId_ 0, which Started reports.
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        process_.reset(info.hProcess);
        CloseHandle(info.hThread);
        processId_ = info.dwProcessId;
    }
    // Cleared once the child holds its own environment copy, so later processes start without it.
    if (stayVariable) SetEnvironmentVariableW(kStayVariable, nullptr);
}

WizardDriver::~WizardDriver() {
    if (stayMarker_) DeleteFileW(StayMarker().c_str());
    // Only a process still running is terminated, then given up to five seconds to end.
    if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 1);
        WaitForSingleObject(process_.get(), 5000);
    }
}

bool WizardDriver::WaitForWindow(std::chrono::milliseconds timeout) {
    return WaitUntil(
        [this] {
            // With windowClass_ the owner is not checked, so a window shown by another process
            // started by setup is found too.
            WindowSearch search = windowClass_ ? WindowSearch{0, windowClass_, nullptr}
                                               : WindowSearch{processId_, kWizardClass, nullptr};
            EnumWindows(MatchWizardWindow, reinterpret_cast<LPARAM>(&search));
            // Overwritten on every poll, so a timeout leaves it null.
            window_ = search.found;
            return window_ != nullptr;
        },
        timeout);
}

SIZE WizardDriver::WindowSize() const {
    RECT bounds{};
    GetWindowRect(window_, &bounds);
    // Outer bounds: left 100, top 50, right 700, bottom 360 give 600 by 310.
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void WizardDriver::Click(int x, int y) {
    RECT bounds{};
    GetWindowRect(window_, &bounds);
    // SetCursorPos places the pointer; the zero-move event then passes a mouse move through the
    // input queue before the press, and the sleeps let the wizard handle each stage.
    SetCursorPos(bounds.left + x, bounds.top + y);
    Send({MouseInput(MOUSEEVENTF_MOVE)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Send({MouseInput(MOUSEEVENTF_LEFTDOWN)});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Send({MouseInput(MOUSEEVENTF_LEFTUP)});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

void WizardDriver::Drag(int x, int y, int dx, int dy) {
    // Taken once before the press: the window may move during the drag, and the steps are screen
    // positions from this fixed start.
    const POINT start = WindowPosition();
    SetCursorPos(start.x + x, start.y + y);
    Send({MouseInput(MOUSEEVENTF_MOVE)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Send({MouseInput(MOUSEEVENTF_LEFTDOWN)});
    constexpr int kSteps = 10;
    for (int step = 1; step <= kSteps; ++step) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Each step is computed from the start, so integer division never accumulates: dx -60
        // gives -6, -12, … -60, ending exactly at the target.
        SetCursorPos(start.x + x + dx * step / kSteps, start.y + y + dy * step / kSteps);
        Send({MouseInput(MOUSEEVENTF_MOVE)});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Send({MouseInput(MOUSEEVENTF_LEFTUP)});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

POINT WizardDriver::WindowPosition() const {
    RECT bounds{};
    GetWindowRect(window_, &bounds);
    return {bounds.left, bounds.top};
}

void WizardDriver::MakeForeground() {
    // Keys go to the active window. After a message box of the wizard closes, the system may
    // hand the activation back a moment later; a key sent before then is lost to the wizard.
    for (int attempt = 0; attempt < 40 && !HasKeyboardFocus(); ++attempt) {
        SetForegroundWindow(window_);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Under load the wizard may still be working through what its window's activation queued (its
    // focus among the controls is set then): a key sent before it waits for input again can land
    // before that focus and go to no control.
    if (process_) WaitForInputIdle(process_.get(), 5000);
}

bool WizardDriver::HasKeyboardFocus() const {
    if (GetForegroundWindow() != window_) return false;
    GUITHREADINFO thread{};
    thread.cbSize = sizeof(thread);
    // A focused control is required besides activation, since a key sent without one reaches no
    // control.
    return GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &thread) && thread.hwndActive == window_ &&
           thread.hwndFocus != nullptr;
}

void WizardDriver::PressKey(WORD key, WORD modifier) {
    MakeForeground();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<INPUT> inputs;
    // Modifier goes down before the key and up after it, in the same batch.
    if (modifier) inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    if (modifier) inputs.push_back(KeyInput(modifier, true));
    Send(inputs);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

void WizardDriver::TypeText(const std::wstring& text) {
    MakeForeground();
    for (const wchar_t c : text) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        // KEYEVENTF_UNICODE carries the UTF-16 unit in wScan with no virtual key, so the layout
        // does not matter.
        down.ki.wScan = c;
        down.ki.dwFlags = KEYEVENTF_UNICODE;
        INPUT up = down;
        up.ki.dwFlags |= KEYEVENTF_KEYUP;
        Send({down, up});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

COLORREF WizardDriver::PixelAt(int x, int y) const {
    RECT bounds{};
    GetWindowRect(window_, &bounds);
    // Reads the screen, so any window covering that point decides the colour.
    const ScreenDc screen;
    return GetPixel(screen.get(), bounds.left + x, bounds.top + y);
}

bool WizardDriver::WaitForExit(std::chrono::milliseconds timeout, DWORD& exitCode) {
    // exitCode is left untouched whenever false is returned.
    if (!process_ || WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(process_.get(), &exitCode) != FALSE;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
    // The condition is checked before the deadline, so a zero timeout still polls once.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

// RGB(0,120,215) passes: blue 215 over 200, red 0 under 150.
bool IsBrandBlue(COLORREF color) { return GetBValue(color) > 200 && GetRValue(color) < 150; }

bool IsDisabledGrey(COLORREF color) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    // RGB(204,204,204) lies inside all three ranges.
    return r > 180 && r < 215 && g > 185 && g < 220 && b > 195 && b < 230;
}

bool DamagePayload(const std::wstring& path) {
    // The replacement must carry the language of the resource it replaces, or it is added beside it.
    WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    // If the image cannot be loaded or lacks the resource, the neutral language stays.
    if (HMODULE image = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        EnumResourceLanguagesW(image, L"ZIPRES", L"IDR_STEP7ZRES", TakeLanguage, reinterpret_cast<LONG_PTR>(&language));
        FreeLibrary(image);
    }
    HANDLE update = BeginUpdateResourceW(path.c_str(), FALSE);
    if (update == nullptr) return false;
    std::vector<char> junk(4096);
    // Bytes i*7+3 truncated to char give a fixed pattern.
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 7 + 3);
    const bool replaced =
        UpdateResourceW(update, L"ZIPRES", L"IDR_STEP7ZRES", language, junk.data(), static_cast<DWORD>(junk.size())) != FALSE;
    // Passing !replaced as the discard flag drops the changes when the update failed; true only
    // when both steps succeed.
    return EndUpdateResourceW(update, !replaced) != FALSE && replaced;
}
