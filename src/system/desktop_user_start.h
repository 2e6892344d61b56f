#pragma once

#include <string>

// Starts `program`, its window shown, through the desktop shell, so that a program the elevated
// installer offers to run goes on with the rights of the user at the desktop rather than the
// installer's administrator token. True when the desktop shell started it. Where there is no
// desktop shell to ask (none is running, or it does not answer) the program is not started at
// all: started by this process it would run as administrator. False then.
//
// `arguments` are passed as given; the program works in its own folder and shows `show`.
bool StartAsDesktopUser(const std::wstring& program, const std::wstring& arguments = {}, int show = 1);

// Has the desktop shell open `document` (a web address or a file) with whatever the desktop user
// opens it with, their browser for a web page, under the same rule: nothing is opened by this
// process itself, so a browser never gets the installer's rights. False when no desktop shell
// took it.
bool OpenAsDesktopUser(const std::wstring& document);
