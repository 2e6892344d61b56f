#pragma once

#include <windows.h>

#include <string>

// A registry link at `linkPath` under `root`, standing for the key of the native path `target`,
// as an ordinary user could plant one in a key open to them; deleted when the owner goes.
// Deleting it through the registry's usual calls would delete the key it names: the link is
// opened as itself and deleted by the native call.
class PlantedKeyLink {
public:
    PlantedKeyLink(HKEY root, std::wstring linkPath, const std::wstring& target);
    ~PlantedKeyLink();
    PlantedKeyLink(const PlantedKeyLink&) = delete;
    PlantedKeyLink& operator=(const PlantedKeyLink&) = delete;

    bool planted() const { return planted_; }

private:
    HKEY root_;
    std::wstring path_;
    bool planted_ = false;
};

// The native path ("\Registry\User\<sid>\...") of the key `path` under HKEY_CURRENT_USER, as a
// link's target names it; empty when this process's user cannot be told.
std::wstring NativeUserKeyPath(const std::wstring& path);

// The access list of the key `path` under `root`, opened as itself (a link as the link), in SDDL;
// "unreadable" when it cannot be read.
std::wstring KeyAccessListText(HKEY root, const std::wstring& path);

// Gives the key the access list of an SDDL text such as "D:P(A;;KA;;;BA)".
bool SetKeyAccessList(HKEY key, const wchar_t* sddl);

// A key of its own for one test under HKEY_CURRENT_USER, removed with its subkeys at the end.
class ScratchKey {
public:
    explicit ScratchKey(const std::wstring& name);
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    const std::wstring& path() const { return path_; }
    std::wstring Below(const std::wstring& below) const { return below.empty() ? path_ : path_ + L"\\" + below; }

    // Creates the key and gives it the administrators' and the system's full access (keys made on
    // the way above it keep the registry's default list).
    bool Create(const std::wstring& below) const;

private:
    std::wstring path_;
};
