#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Reading a small file whole, with a bound: a file larger than its reader expects is refused
// before anything is allocated, so a planted or damaged file cannot make the program read without end.

// Why a file was not read.
enum class WholeFileProblem { Missing, NotPlainFile, TooLarge, Unreadable };

// How the file is opened.
enum class WholeFileOpening {
    // Only a plain file is read: a link, folder or device standing at the path is refused, never
    // followed. Others may read the file meanwhile, but not write it.
    PlainFileOnly,
    // The path as the system resolves it, while other programs may read and write the file (a
    // profile file an editor keeps open).
    Shared,
};

struct WholeFile {
    std::string bytes;
    // Set when the file was not read; `bytes` is empty then.
    std::optional<WholeFileProblem> problem;
};

// All of the file at `path`, refused when it holds more than `limit` bytes.
WholeFile ReadWholeFile(const std::wstring& path, std::uint64_t limit, WholeFileOpening opening);
