#pragma once

#include "toolkit/controls/label.h"

namespace SkinUI {

// A single-line text edit drawn by the toolkit: caret, selection with mouse and keys, typing,
// clipboard, "readonly", "maxchar", "numberonly", "password" and a tip shown while it is empty.
// Every change of the text sends "textchanged".
class CEditUI : public CLabelUI {
public:
    static constexpr int kDefaultMaxChar = 255;

    CEditUI();
    std::wstring_view GetClass() const override { return L"EditUI"; }
    AccessibleRole GetAccessibleRole() const override { return AccessibleRole::EditableText; }
    bool IsPassive() const override { return false; }
    bool AcceptsFocus() const override { return true; }
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void DoEvent(TEventUI& event) override;
    void SetText(std::wstring_view text) override;

    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    int GetMaxChar() const { return maxChar_; }
    void SetMaxChar(int maxChar);
    const std::wstring& GetTipValue() const { return tipValue_; }
    // The selection as [start, end) character positions; the caret is at `caret`.
    int GetSelStart() const;
    int GetSelEnd() const;
    int GetCaret() const { return caret_; }
    void SetSel(int anchor, int caret);

    // Replaces the selection with `typed`, cut to what "maxchar" and "numberonly" allow.
    void ReplaceSelection(std::wstring_view typed);

protected:
    void PaintStatusImage(DrawSurface& surface, const Rect& paint) override;
    void PaintText(DrawSurface& surface) override;
    // The window colour, a frame (the highlight colour while focused) and the text.
    void PaintHighContrast(DrawSurface& surface, const Rect& paint, const SystemColors& colors) override;
    void OnFocusChanged() override;

private:
    std::wstring DisplayText() const;
    int CaretFromPoint(int x) const;
    void MoveCaret(int position, bool extend);
    void HandleKey(wchar_t key);
    void CopySelection() const;
    void Paste();
    void TextChanged();

    bool readOnly_ = false;
    bool password_ = false;
    wchar_t passwordChar_ = L'*';
    int maxChar_ = kDefaultMaxChar;
    bool numberOnly_ = false;
    ImageDescription normalImage_;
    ImageDescription hotImage_;
    ImageDescription focusedImage_;
    ImageDescription disabledImage_;
    std::wstring tipValue_;
    std::uint32_t tipValueColor_ = 0xFFBAC0C5;
    std::uint32_t selectionColor_ = 0xFFADD6FF;
    int caret_ = 0;
    int anchor_ = 0;
    int scroll_ = 0;
    bool caretShown_ = false;
    bool dragging_ = false;
    bool hot_ = false;
};

}  // namespace SkinUI
