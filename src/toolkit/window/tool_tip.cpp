/*
 * Keeps one tooltip tool on the owner window in step with the control under the mouse. Follow
 * makes the tooltip window on the first non-empty text and adds the single tool then; later calls
 * only move its rectangle and change its text. An empty text deletes the tool and clears the
 * stored text. TTF_SUBCLASS lets the control watch the owner's mouse messages itself, so nothing
 * has to relay them.
 */
#include "toolkit/window/tool_tip.h"

#include <commctrl.h>

#include "toolkit/platform/win32_geometry.h"

namespace SkinUI {
namespace {

// The one tool, covering the control under the mouse.
constexpr UINT_PTR kToolId = 1;

// Describes the single tool. The text pointer aims into `text`, so that string must outlive every
// message sent with this structure.
TTTOOLINFOW ToolInfo(HWND owner, const Rect& area, const std::wstring& text) {
    TTTOOLINFOW tool{};
    // The size every version of the control accepts (the newer one adds a field we do not use).
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = kToolId;
    tool.rect = ToRECT(area);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    return tool;
}

}  // namespace

// Once the tooltip exists, later calls return at once. The common-control classes are registered
// first so that the tooltip class exists.
bool ToolTip::MakeWindow() {
    if (tip_) return true;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    tip_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner_, nullptr,
                               GetModuleHandleW(nullptr), nullptr));
    return static_cast<bool>(tip_);
}

void ToolTip::Follow(const Rect& area, const std::wstring& text) {
    if (text.empty()) {
        if (toolAdded_) {
            TTTOOLINFOW tool = ToolInfo(owner_, area, text);
            SendMessageW(tip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            toolAdded_ = false;
        }
        text_.clear();
        return;
    }
    // A tooltip with no owner window is never made.
    if (owner_ == nullptr || !MakeWindow()) return;
    // The text is stored first and the tool built from the member, so the pointer sent aims at
    // text_ rather than at the caller's string.
    text_ = text;
    TTTOOLINFOW tool = ToolInfo(owner_, area, text_);
    if (!toolAdded_) {
        // toolAdded_ records whether the control accepted the tool, so a failed add is tried again
        // on the next non-empty text.
        toolAdded_ = SendMessageW(tip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
    } else {
        // A tool already added is moved and retexted rather than added a second time with the same
        // id.
        SendMessageW(tip_.get(), TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(tip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

}  // namespace SkinUI
