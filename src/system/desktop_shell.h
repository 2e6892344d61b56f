#pragma once

#include <windows.h>
#include <oleauto.h>
#include <shldisp.h>

#include <string>

#include "base/unique_com.h"

// A VARIANT cleared exactly once (its string, when it holds one, freed with it).
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&value_); }
    explicit ScopedVariant(const std::wstring& text);
    explicit ScopedVariant(long number) : ScopedVariant() {
        value_.vt = VT_I4;
        value_.lVal = number;
    }
    ~ScopedVariant() { VariantClear(&value_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;

    VARIANT* get() { return &value_; }
    const VARIANT& value() const { return value_; }
    // False only when a text could not be allocated.
    bool holdsText() const { return value_.vt != VT_BSTR || value_.bstrVal != nullptr; }

private:
    VARIANT value_;
};

// A BSTR freed exactly once.
class ScopedText {
public:
    ScopedText() = default;
    explicit ScopedText(const std::wstring& text)
        : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~ScopedText() { SysFreeString(text_); }
    ScopedText(const ScopedText&) = delete;
    ScopedText& operator=(const ScopedText&) = delete;

    BSTR get() const { return text_; }
    BSTR* put() {
        SysFreeString(text_);
        text_ = nullptr;
        return &text_;
    }

private:
    BSTR text_ = nullptr;
};

// The desktop shell's automation object. It lives in the shell's own process, so whatever it is
// asked to start or show runs with the rights of the user at the desktop, not with the caller's
// (which may be an administrator's token the desktop user was lent).
struct DesktopShell {
    UniqueComPtr<IShellDispatch2> dispatch;
    // The process that shows the desktop; 0 when unknown.
    DWORD processId = 0;

    explicit operator bool() const { return static_cast<bool>(dispatch); }
};

// Reaches the desktop shell from the calling thread, which must have joined a COM apartment:
// from the desktop's window among the shell's windows, through its browser and its active view's
// background, to the shell application behind it. Empty when any step has no answer (no shell
// runs, it does not answer, or the thread has no COM).
DesktopShell ReachDesktopShell();
