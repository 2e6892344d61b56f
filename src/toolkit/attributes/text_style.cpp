/*
 * Applies the text-layout attributes to a TextStyle bit set. Each attribute edits only the bits it
 * governs and leaves the rest. Words are matched as substrings, so one value may name several
 * words and later tests win: align "left right" ends right-aligned. A value naming none of the
 * words leaves the style unchanged, but the attribute still counts as handled.
 */
#include "toolkit/attributes/text_style.h"

#include "toolkit/attributes/attribute_values.h"

namespace SkinUI {
namespace {

bool Contains(std::wstring_view value, std::wstring_view word) { return value.find(word) != std::wstring_view::npos; }

// Sets or clears all of `bits` together.
void Set(unsigned& style, unsigned bits, bool on) { style = on ? (style | bits) : (style & ~bits); }

}  // namespace

bool ApplyTextStyleAttribute(unsigned& style, std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"align")) {
        // Left alignment is the absence of both centre and right, since kTextLeft is 0.
        if (Contains(value, L"left")) style &= ~(kTextCenter | kTextRight);
        if (Contains(value, L"center")) style = (style & ~kTextRight) | kTextCenter;
        if (Contains(value, L"right")) style = (style & ~kTextCenter) | kTextRight;
    } else if (EqualsNoCase(name, L"valign")) {
        // Any vertical alignment forces a single line and drops word break, as the platform's
        // vertical flags only apply to single-line text.
        if (Contains(value, L"top")) style = (style & ~(kTextVCenter | kTextBottom | kTextWordBreak)) | kTextSingleLine;
        if (Contains(value, L"vcenter")) style = (style & ~(kTextBottom | kTextWordBreak)) | kTextVCenter | kTextSingleLine;
        if (Contains(value, L"bottom")) style = (style & ~(kTextVCenter | kTextWordBreak)) | kTextBottom | kTextSingleLine;
    } else if (EqualsNoCase(name, L"endellipsis")) {
        Set(style, kTextEndEllipsis, IsTrue(value));
    } else if (EqualsNoCase(name, L"wordbreak")) {
        // Only "true" turns word break on, with edit-control wrapping and multi-line text. Any
        // other value goes back to a single line.
        const bool wordBreak = IsTrue(value);
        Set(style, kTextSingleLine, !wordBreak);
        Set(style, kTextWordBreak | kTextEditControl, wordBreak);
    } else if (EqualsNoCase(name, L"noprefix")) {
        Set(style, kTextNoPrefix, IsTrue(value));
    } else {
        return false;
    }
    return true;
}

}  // namespace SkinUI
