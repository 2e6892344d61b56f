/*
 * Implements a single-line edit on top of the label. text_ holds the real characters, and anchor_
 * and caret_ are positions into it whose range [min, max) is the selection. Mouse, key and
 * character events from DoEvent end in MoveCaret, SetSel or ReplaceSelection. Typing, deleting,
 * cutting and pasting all change the text through ReplaceSelection, which filters the input, trims
 * it to maxchar and sends textchanged. Painting measures the shown string (masked for passwords),
 * scrolls so the caret stays visible, then draws the selection, the text and a caret that blinks
 * on a timer running only while focused.
 */
#include "toolkit/controls/edit.h"

#include <algorithm>

#include "toolkit/platform/gdi_owners.h"
#include "toolkit/attributes/attribute_values.h"
#include "toolkit/attributes/text_style.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {
namespace {

// Identifies the caret blink timer: OnFocusChanged starts and stops it, and DoEvent acts only on
// timer events carrying this id.
constexpr UINT_PTR kCaretTimer = 0xED17;
// Used as the control's style and also for every DrawText call in PaintText, so style attributes
// do not change how the edit draws its own line.
constexpr unsigned kEditTextStyle = kTextSingleLine | kTextVCenter | kTextNoPrefix;

bool ControlHeld() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
bool ShiftHeld() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// The clipboard, open for one scope.
class OpenedClipboard {
public:
    // The destructor closes the clipboard on every return path, so the early returns in
    // CopySelection and Paste cannot leave it open.
    explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

}  // namespace

CEditUI::CEditUI() { textStyle_ = kEditTextStyle; }

// Edit attributes end with one Invalidate; any other name is passed to the label and returns
// there, leaving repainting to the label.
void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"readonly")) {
        SetReadOnly(IsTrue(value));
    } else if (EqualsNoCase(name, L"password")) {
        password_ = IsTrue(value);
    } else if (EqualsNoCase(name, L"passwordchar")) {
        // Only the first character of the value is used; an empty value keeps the current mask.
        if (!value.empty()) passwordChar_ = value.front();
    } else if (EqualsNoCase(name, L"maxchar")) {
        if (const auto maxChar = TryParseInt(value)) SetMaxChar(*maxChar);
    } else if (EqualsNoCase(name, L"numberonly")) {
        numberOnly_ = IsTrue(value);
    } else if (EqualsNoCase(name, L"normalimage")) {
        normalImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"hotimage")) {
        hotImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"focusedimage")) {
        focusedImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"disabledimage")) {
        disabledImage_ = ParseImageDescription(value);
    } else if (EqualsNoCase(name, L"tipvalue")) {
        tipValue_.assign(value);
    } else if (EqualsNoCase(name, L"tipvaluecolor")) {
        AssignColor(tipValueColor_, value);
    } else if (EqualsNoCase(name, L"nativetextcolor")) {
        AssignColor(textColor_, value);
    } else if (EqualsNoCase(name, L"nativebkcolor")) {
        AssignColor(bkColor_, value);
    } else {
        CLabelUI::SetAttribute(name, value);
        return;
    }
    Invalidate();
}

void CEditUI::SetText(std::wstring_view text) {
    // The same text returns early, so the caret and selection stay put; new text puts the caret at
    // its end.
    if (text_ == text) return;
    text_.assign(text);
    caret_ = anchor_ = static_cast<int>(text_.size());
    Invalidate();
}

void CEditUI::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    Invalidate();
}

void CEditUI::SetMaxChar(int maxChar) {
    // 0 or less: no limit of our own.
    maxChar_ = maxChar;
}

int CEditUI::GetSelStart() const { return std::min(anchor_, caret_); }
int CEditUI::GetSelEnd() const { return std::max(anchor_, caret_); }

// Both ends are clamped to [0, length]; an anchor after the caret is allowed.
void CEditUI::SetSel(int anchor, int caret) {
    const int length = static_cast<int>(text_.size());
    anchor_ = std::clamp(anchor, 0, length);
    caret_ = std::clamp(caret, 0, length);
    Invalidate();
}

void CEditUI::ReplaceSelection(std::wstring_view typed) {
    // Every change, including deletions and pastes, comes through here, so read-only or disabled
    // edits ignore all of them.
    if (readOnly_ || !IsEnabled()) return;
    std::wstring accepted;
    for (const wchar_t c : typed) {
        if (c < L' ') continue;  // one line: no control characters, no line breaks
        if (numberOnly_ && (c < L'0' || c > L'9')) continue;
        accepted.push_back(c);
    }
    const int start = GetSelStart();
    const int end = GetSelEnd();
    const int keptLength = static_cast<int>(text_.size()) - (end - start);
    // keptLength is what remains once the selection is removed. Example: maxchar 5, text "abcd",
    // selection [1, 3): kept 2, room 3, so typing "xyzw" inserts "xyz", giving "axyzd" with the
    // caret at 4.
    if (maxChar_ > 0) {
        const int room = std::max(0, maxChar_ - keptLength);
        if (static_cast<int>(accepted.size()) > room) accepted.resize(static_cast<std::size_t>(room));
    }
    // Nothing accepted and nothing selected means no change and no notification.
    if (accepted.empty() && start == end) return;
    text_.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), accepted);
    caret_ = anchor_ = start + static_cast<int>(accepted.size());
    TextChanged();
}

void CEditUI::TextChanged() {
    caretShown_ = true;
    Invalidate();
    Notify(L"textchanged");
}

std::wstring CEditUI::DisplayText() const {
    // Masks one character for one, so widths measured on this string still map to positions in
    // text_.
    return password_ ? std::wstring(text_.size(), passwordChar_) : text_;
}

int CEditUI::CaretFromPoint(int x) const {
    if (manager_ == nullptr) return 0;
    const std::vector<int> offsets = manager_->Painting().CharacterOffsets(DisplayText(), font_);
    const int local = x - TextRect().left + scroll_;
    int previous = 0;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // A point left of a character's midpoint puts the caret before it. Example: offsets {10,
        // 20, 30}, local 14: not below 5, but below 15, so the caret goes to 1; 25 or more gives
        // 3.
        if (local < (previous + offsets[i]) / 2) return static_cast<int>(i);
        previous = offsets[i];
    }
    return static_cast<int>(offsets.size());
}

void CEditUI::MoveCaret(int position, bool extend) {
    caret_ = std::clamp(position, 0, static_cast<int>(text_.size()));
    // Without extend the selection collapses onto the caret; with it the anchor stays.
    if (!extend) anchor_ = caret_;
    caretShown_ = true;
    Invalidate();
}

void CEditUI::CopySelection() const {
    // A password edit never copies, and an empty selection leaves the clipboard as it was.
    if (password_ || GetSelStart() == GetSelEnd() || manager_ == nullptr) return;
    const std::wstring selected = text_.substr(static_cast<std::size_t>(GetSelStart()),
                                               static_cast<std::size_t>(GetSelEnd() - GetSelStart()));
    const OpenedClipboard clipboard(manager_->GetPaintWindow());
    if (!clipboard.IsOpen()) return;
    EmptyClipboard();
    // Includes the terminating null that CF_UNICODETEXT needs.
    const std::size_t bytes = (selected.size() + 1) * sizeof(wchar_t);
    UniqueGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return;
    void* locked = GlobalLock(memory.get());
    if (locked == nullptr) return;
    std::copy_n(selected.c_str(), selected.size() + 1, static_cast<wchar_t*>(locked));
    GlobalUnlock(memory.get());
    // The clipboard owns the memory once it has accepted it.
    if (SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr) memory.release();
}

void CEditUI::Paste() {
    if (manager_ == nullptr) return;
    std::wstring pasted;
    {
        // This inner scope closes the clipboard before ReplaceSelection runs, so textchanged
        // handlers never run while it is open.
        const OpenedClipboard clipboard(manager_->GetPaintWindow());
        if (!clipboard.IsOpen()) return;
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (data == nullptr) return;
        const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
        if (text == nullptr) return;
        // The search for the terminator stops at the block's size; text after an embedded null is
        // dropped.
        const std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
        pasted.assign(text, std::find(text, text + limit, L'\0'));
        GlobalUnlock(data);
    }
    ReplaceSelection(pasted);
}

void CEditUI::HandleKey(wchar_t key) {
    const bool extend = ShiftHeld();
    switch (key) {
        case VK_LEFT:
            // Without Shift, a selection collapses to its start (its end for Right) instead of
            // moving; MoveCaret clamps -1 and length+1 back into range.
            MoveCaret(!extend && GetSelStart() != GetSelEnd() ? GetSelStart() : caret_ - 1, extend);
            break;
        case VK_RIGHT:
            MoveCaret(!extend && GetSelStart() != GetSelEnd() ? GetSelEnd() : caret_ + 1, extend);
            break;
        case VK_HOME:
            MoveCaret(0, extend);
            break;
        case VK_END:
            MoveCaret(static_cast<int>(text_.size()), extend);
            break;
        case VK_DELETE:
            if (readOnly_) break;
            // With no selection, the anchor moves one character past the caret so ReplaceSelection
            // removes it; at the end nothing is selected and nothing changes.
            if (GetSelStart() == GetSelEnd()) anchor_ = std::min(caret_ + 1, static_cast<int>(text_.size()));
            ReplaceSelection({});
            break;
        case VK_BACK:
            if (readOnly_) break;
            // The same, one character before the caret; at position 0 nothing is removed.
            if (GetSelStart() == GetSelEnd()) anchor_ = std::max(caret_ - 1, 0);
            ReplaceSelection({});
            break;
        default:
            // KeyDown gives letters as capital virtual-key codes, so these compare with 'A', 'C',
            // 'X' and 'V'.
            if (!ControlHeld()) break;
            if (key == L'A') SetSel(0, static_cast<int>(text_.size()));
            if (key == L'C') CopySelection();
            if (key == L'X' && !readOnly_) {
                CopySelection();
                ReplaceSelection({});
            }
            if (key == L'V') Paste();
            break;
    }
}

void CEditUI::DoEvent(TEventUI& event) {
    switch (event.type) {
        case EventType::SetCursor:
            ::SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
            return;
        case EventType::MouseEnter:
            hot_ = true;
            Invalidate();
            return;
        case EventType::MouseLeave:
            hot_ = false;
            Invalidate();
            return;
        case EventType::ButtonDown:
            // Shift+click extends the selection from the anchor; a plain click places the caret
            // and starts a drag.
            if (!IsEnabled()) return;
            dragging_ = true;
            MoveCaret(CaretFromPoint(event.mouse.x), ShiftHeld());
            return;
        case EventType::MouseMove:
            // Moves only the caret, so the anchor set at ButtonDown stays and the drag selects.
            if (dragging_) MoveCaret(CaretFromPoint(event.mouse.x), true);
            return;
        case EventType::ButtonUp:
            dragging_ = false;
            return;
        case EventType::DoubleClick:
            SetSel(0, static_cast<int>(text_.size()));
            return;
        case EventType::KeyDown:
            HandleKey(event.key);
            return;
        case EventType::Char:
            // Control characters are left to KeyDown, and Ctrl combinations to HandleKey's
            // shortcuts.
            if (event.key >= L' ' && !ControlHeld()) ReplaceSelection(std::wstring_view(&event.key, 1));
            return;
        case EventType::Timer:
            if (event.wParam == kCaretTimer) {
                caretShown_ = !caretShown_;
                Invalidate();
            }
            return;
        default:
            CLabelUI::DoEvent(event);
            return;
    }
}

void CEditUI::OnFocusChanged() {
    // Focus shows the caret and blinks it at the system blink time; losing it hides the caret,
    // ends a drag and stops the timer.
    caretShown_ = focused_;
    dragging_ = false;
    if (manager_ != nullptr) {
        if (focused_) {
            manager_->Controls().SetTimer(this, kCaretTimer, GetCaretBlinkTime());
        } else {
            manager_->Controls().KillTimer(this, kCaretTimer);
        }
    }
    Invalidate();
}

void CEditUI::PaintStatusImage(DrawSurface& surface, const Rect& paint) {
    // Each state falls back to the next when its image is unset or fails to draw, ending at
    // normalimage.
    if (!IsEnabled() && DrewStateImage(surface, paint, disabledImage_)) return;
    if (focused_ && DrewStateImage(surface, paint, focusedImage_)) return;
    if (hot_ && DrewStateImage(surface, paint, hotImage_)) return;
    DrawImage(surface, paint, normalImage_);
}

void CEditUI::PaintHighContrast(DrawSurface& surface, const Rect&, const SystemColors& colors) {
    surface.FillRect(item_, colors.window);
    // At least one pixel, so scaling cannot make the frame vanish.
    surface.DrawFrame(item_, std::max(1, Scaled(1)), focused_ ? colors.highlight : colors.windowText);
    PaintText(surface);
}

void CEditUI::PaintText(DrawSurface& surface) {
    const Rect area = TextRect();
    if (area.IsEmpty()) return;
    // The tip shows only while empty and unfocused; an empty focused edit shows just the caret.
    if (text_.empty() && !focused_) {
        if (!tipValue_.empty()) surface.DrawText(area, tipValue_, tipValueColor_, font_, kEditTextStyle);
        return;
    }
    const std::wstring shown = DisplayText();
    const std::vector<int> offsets =
        manager_ != nullptr ? manager_->Painting().CharacterOffsets(shown, font_) : std::vector<int>(shown.size(), 0);
    // Position p maps to the right edge of character p-1; position 0 is the line start.
    const auto offsetOf = [&](int position) { return position <= 0 ? 0 : offsets[static_cast<std::size_t>(position - 1)]; };

    // Keep the caret inside the visible part of the line.
    const int caretX = offsetOf(caret_);
    // Scrolls just enough to keep the caret inside. Example: width 100, caret at 250, scroll 0:
    // scroll becomes 151 and the caret draws at left + 99.
    if (caretX - scroll_ > area.Width() - 1) scroll_ = caretX - area.Width() + 1;
    if (caretX < scroll_) scroll_ = caretX;
    const int textWidth = offsets.empty() ? 0 : offsets.back();
    // Clamps the scroll to [0, textWidth - width + 1], so after deleting or widening the line
    // moves back and leaves no blank space right of it.
    scroll_ = std::max(0, std::min(scroll_, std::max(0, textWidth - area.Width() + 1)));

    surface.PushClip(area, {});
    if (focused_ && GetSelStart() != GetSelEnd()) {
        surface.FillRect({area.left + offsetOf(GetSelStart()) - scroll_, area.top,
                          area.left + offsetOf(GetSelEnd()) - scroll_, area.bottom},
                         selectionColor_);
    }
    if (!shown.empty()) {
        // Starts scroll_ pixels left of the area and is widened by textWidth so the line is not
        // cut short; the clip trims it to the area.
        surface.DrawText({area.left - scroll_, area.top, area.right + textWidth, area.bottom}, shown, BaseTextColor(),
                         font_, kEditTextStyle);
    }
    if (focused_ && caretShown_) {
        const int height = manager_ != nullptr ? manager_->Painting().FontHeight(font_) : area.Height();
        const int top = area.top + (area.Height() - height) / 2;
        const int x = area.left + caretX - scroll_;
        // Sets the colour's top byte to 0xFF so the caret is opaque whatever the text colour's top
        // byte.
        surface.FillRect({x, top, x + 1, top + height}, BaseTextColor() | 0xFF000000u);
    }
    surface.PopClip();
}

}  // namespace SkinUI
