#include "system/install_lock.h"

#include <windows.h>

UniqueHandle TryAcquireInstallLock() {
    // Owned at creation: the check and the taking are one step, so two installs started together
    // cannot both see it free.
    UniqueHandle lock(CreateMutexW(nullptr, TRUE, kInstallLockName));
    if (!lock) return {};
    if (GetLastError() != ERROR_ALREADY_EXISTS) return lock;
    // It existed. Left behind by a process that ended while holding it, it is abandoned and ours
    // now; held by a running install, the wait times out at once.
    const DWORD waited = WaitForSingleObject(lock.get(), 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return lock;
    return {};
}
