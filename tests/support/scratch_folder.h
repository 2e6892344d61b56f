#pragma once

#include <string>

// The folder that holds the tests' scratch folders: on the system drive, outside every profile
// (installs into a profile are refused, and the temporary folder lies in one).
std::wstring ScratchRoot();

// A folder of its own for one test, below ScratchRoot; removed with all its contents when the
// owner goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's path, without a trailing backslash.
    const std::wstring& path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

// Deletes a file or a folder tree; read-only attributes do not stop it. Missing is fine.
void RemoveTree(const std::wstring& path);

// Whole-file helpers for checking what the installer wrote.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
bool ReadWholeFile(const std::wstring& path, std::string& bytes);
// The file's bytes; empty when it cannot be read (a log not written yet, for one).
std::string ReadOrEmpty(const std::wstring& path);
bool IsDirectoryPath(const std::wstring& path);
bool IsFilePath(const std::wstring& path);
// A file or a folder of any kind.
bool PathExists(const std::wstring& path);
