#pragma once

#include <string>

// How a program was started for the desktop's user.
enum class DesktopStartRoute : int {
    DesktopShell = 0,  // the desktop shell (Explorer) started it, with the user's ordinary rights
    Direct = 1,        // no desktop shell to ask: started by this process, with its rights
    Failed = 2,        // neither start succeeded
};

// Starts `program`, its window shown, through the desktop shell, so that a program the elevated
// installer offers to run goes on with the rights of the user at the desktop rather than the
// installer's administrator token. Where there is no desktop shell to ask (none is running, or it
// does not answer), it is started directly instead.
DesktopStartRoute StartAsDesktopUser(const std::wstring& program);
