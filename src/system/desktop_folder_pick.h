#pragma once

#include <string>

// How the desktop shell's folder browser ended.
enum class DesktopFolderPickOutcome {
    // The user chose a folder: `folder` holds its path.
    Picked,
    // The user closed the browser without choosing.
    Cancelled,
    // No desktop shell could be asked, so no browser was shown.
    NoDesktopShell,
    // The shell went away or gave an answer that is no usable path.
    Failed,
};

struct DesktopFolderPick {
    DesktopFolderPickOutcome outcome = DesktopFolderPickOutcome::Failed;
    // Picked: the path as the shell gave it. It comes from a process of the desktop user, so it
    // is a claim to check, not a folder to trust.
    std::wstring folder;
};

// The folder browser of the desktop shell, titled `title`: it runs in the shell's process with the
// desktop user's rights, so the shell's views it offers (a folder's properties and permissions,
// its context menus) never run with the installer's administrator token. Waits until the user
// answers, however long that takes, so the caller runs it on a thread of its own with a COM
// apartment. The longest path a program can be handed (32767 characters) bounds the answer.
DesktopFolderPick PickFolderAsDesktopUser(const std::wstring& title);

// Closes the browser PickFolderAsDesktopUser opened with `title`, as its cancel button would,
// when the installer that asked no longer needs an answer.
void CloseDesktopFolderPicker(const std::wstring& title);
