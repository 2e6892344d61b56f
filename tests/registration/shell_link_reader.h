#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a saved shell link holds, read back through the shell's own link object.
struct ShellLinkFields {
    std::wstring target;
    std::wstring arguments;
    std::wstring workingDirectory;
    std::wstring description;
    std::wstring iconPath;
    int showCommand = 0;
};

// Empty when the file cannot be loaded as a shell link.
std::optional<ShellLinkFields> ReadShellLink(const std::wstring& linkPath);

// The "key=value" lines of an INI file's section, in file order; the file's bytes are read as
// 8-bit text of the ANSI code page or UTF-16 with a byte-order mark.
std::vector<std::pair<std::wstring, std::wstring>> ReadIniSection(const std::wstring& path, const std::wstring& section);
