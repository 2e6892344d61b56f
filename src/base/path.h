#pragma once

#include <string>
#include <string_view>

#include "base/path_join.h"

// Paths as the product names them: backslashes between names, written plain ("C:\a"), in the
// extended-length form the file calls take past MAX_PATH ("\\?\C:\a"), or relative to a folder.
// The helpers below work on any of these spellings; `Path` holds one path as a value that knows
// its spelling, so no caller has to tell them apart by reading comments.

// `path` without the separators it ends in.
std::wstring_view WithoutTrailingSeparators(std::wstring_view path);

// The folder `path` lies in, without a trailing separator; empty for a bare name.
std::wstring ParentOf(std::wstring_view path);

// The last name of `path`: all of it when it has no separator.
std::wstring NameOf(std::wstring_view path);

// Two names compared as the file system and the registry compare them: ordinal, without regard to
// case (the system's own upper-case table, so "Ä" and "ä" are the same name too).
bool SameTextIgnoringCase(std::wstring_view left, std::wstring_view right);

// Two paths name the same item: the same text but for case and trailing separators.
bool SamePath(std::wstring_view left, std::wstring_view right);

// True when `path` is `folder` or lies below it, compared without regard to case; `folder` is
// given without a trailing separator.
bool IsAtOrBelow(std::wstring_view path, std::wstring_view folder);

// One absolute or relative path, kept without trailing separators (a root keeps its own: "C:\").
class Path {
public:
    Path() = default;
    explicit Path(std::wstring_view text);

    const std::wstring& Text() const { return text_; }
    const wchar_t* c_str() const { return text_.c_str(); }
    bool Empty() const { return text_.empty(); }

    // In the "\\?\" form the system takes literally.
    bool IsExtendedLength() const;

    // The folder this path lies in, and the path's last name.
    Path Parent() const { return Path(ParentOf(text_)); }
    std::wstring Name() const { return NameOf(text_); }

    // `relative` (forward slashes allowed) below this path, joined by JoinPath's one rule.
    Path Join(std::wstring_view relative) const { return Path(JoinPath(text_, std::wstring(relative))); }

    // This path followed by one separator: the spelling the product's stored values keep for its
    // install folder (the product key's "InstallPath", the install record) and its messages show.
    std::wstring WithTrailingSeparator() const;

    friend bool operator==(const Path&, const Path&) = default;

private:
    std::wstring text_;
};
