#pragma once

#include <map>
#include <string>

// Keys of the install parameter table, spelled exactly as every reader and writer expects.
namespace param {
inline constexpr const wchar_t* kSilent = L"Slien";
inline constexpr const wchar_t* kDesktopShortcut = L"IsDesttopCut";
inline constexpr const wchar_t* kStartMenu = L"IsStartmenu";
inline constexpr const wchar_t* kPinToTaskbar = L"IsPinAppToTaskBar";
inline constexpr const wchar_t* kDeleteUserData = L"DeleteUserDat";
inline constexpr const wchar_t* kInstallFolderName = L"InstallFolderName";
inline constexpr const wchar_t* kChannelId = L"Qid";
inline constexpr const wchar_t* kInstallPath = L"InstallPath";
inline constexpr const wchar_t* kUserDataPath = L"UserDataPath";
inline constexpr const wchar_t* kUserDataFilePath = L"UserDataFilePath";
}  // namespace param

// The shell's and the wizard's scratch of choices, read once into the install request the engine
// receives. Values are text; flags and numbers are decimal text.
class InstallParams {
public:
    // The key's text, or the empty text when the key is absent (which does not add it).
    std::wstring GetString(const std::wstring& key) const;
    void SetString(const std::wstring& key, const std::wstring& value);

    // The decimal number the key's text starts with (after blanks and an optional sign); 0 for
    // text without digits or an absent key.
    int GetInt(const std::wstring& key) const;
    void SetInt(const std::wstring& key, int value);

    // Writes every parameter's default, overwriting what the keys held. Creates nothing.
    void ApplyDefaults();

    const std::map<std::wstring, std::wstring>& Entries() const { return values_; }

private:
    std::map<std::wstring, std::wstring> values_;
};

// The process-wide table, made empty on first use.
InstallParams* GetInstallParams();

// Which of the product's shortcuts an install makes.
struct ShortcutChoices {
    bool startMenu = true;
    bool desktop = true;
};

// The choices `params` holds: a flag is chosen when its text reads as a number other than 0.
ShortcutChoices ShortcutChoicesFrom(const InstallParams& params);
