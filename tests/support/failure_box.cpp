#include "support/failure_box.h"

#include <windows.h>

namespace {

// The message box's text control, read at its full length.
std::wstring MessageText(HWND box) {
    const HWND label = GetDlgItem(box, 0xFFFF);
    if (label == nullptr) return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(label, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

bool DismissMessageBox(unsigned long processId, const std::wstring& title, std::wstring& text) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        HWND box = nullptr;
        while ((box = FindWindowExW(nullptr, box, L"#32770", title.c_str())) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            if (owner != processId) continue;
            // A box is found as soon as its window exists, before its text control is filled: on a
            // loaded machine the text is read only once it is there.
            text = MessageText(box);
            if (text.empty()) continue;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        }
        Sleep(100);
    }
    return false;
}

bool DismissLayoutFailureBox(unsigned long processId, std::wstring& text) {
    return DismissMessageBox(processId, L"SkinUI", text);
}
