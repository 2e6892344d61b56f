#pragma once

#include <string>
#include <string_view>

// How the profile functions read an INI file, told by its first bytes.
enum class ProfileEncoding {
    Ansi,     // no byte-order mark: the system's ANSI code page
    Utf16Le,  // FF FE
    Utf16Be,  // FE FF
    Utf8,     // EF BB BF
};

ProfileEncoding DetectProfileEncoding(std::string_view bytes);

// Makes the INI file at `path` one that the profile functions keep in UTF-16, so values written
// through them keep every character whatever the ANSI code page: a missing file is created holding
// only the byte-order mark; an ANSI file is converted from the ANSI code page, with every entry
// it held, and replaces the old one in a single step. A file in another Unicode form is left as it
// is. False when the file could not be read or written (its folder missing, for one); the profile
// functions then do what they would have done without it.
bool PrepareUnicodeProfileFile(const std::wstring& path);
