#include "support/failure_box.h"

#include <windows.h>

bool DismissMessageBox(unsigned long processId, const wchar_t* caption, std::wstring& text) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        HWND box = nullptr;
        while ((box = FindWindowExW(nullptr, box, L"#32770", caption)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            if (owner != processId) continue;
            wchar_t buffer[256] = {};
            GetDlgItemTextW(box, 0xFFFF, buffer, 256);
            text = buffer;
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
