#pragma once

#include "base/unique_resource.h"

// The machine-wide name of the lock one install holds for its whole run: in the global namespace,
// so installs started by other users or from other sessions see it too.
inline constexpr wchar_t kInstallLockName[] = L"Global\\ZEVudedEdudev.Setup";

// The install lock, held by this process until the owner is released (or the process ends), or
// an invalid owner when another process holds it already. A lock this process may not even open
// (another user's, made with that user's rights) counts as held.
UniqueHandle TryAcquireInstallLock();
