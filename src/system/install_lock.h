#pragma once

#include <windows.h>

#include <utility>

#include "base/unique_resource.h"

// The machine-wide name of the install lock where the system has no private namespaces (Wine 8,
// for one): in the global namespace, so installs started by other users or from other sessions
// see it too.
inline constexpr wchar_t kGlobalInstallLockName[] = L"Global\\ZEVudedEdudev.Setup";

// An open private namespace, closed (not destroyed) when its owner goes.
struct PrivateNamespaceTraits {
    using Type = HANDLE;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type value) noexcept;
};
using UniquePrivateNamespace = UniqueResource<PrivateNamespaceTraits>;

// The lock one install holds for its whole run: a mutex in a private namespace bound to the
// Administrators group, open only to administrators, so no ordinary user can make or hold it
// first. The namespace stays open while the lock is held: closed, its names would be gone.
class InstallLock {
public:
    InstallLock() = default;
    InstallLock(UniquePrivateNamespace privateNamespace, UniqueHandle mutex)
        : privateNamespace_(std::move(privateNamespace)), mutex_(std::move(mutex)) {}

    bool held() const { return mutex_.valid(); }
    explicit operator bool() const { return held(); }

private:
    // Released after the mutex, in reverse order of declaration.
    UniquePrivateNamespace privateNamespace_;
    UniqueHandle mutex_;
};

// The install lock, held by this process until the owner is released (or the process ends), or
// an unheld lock when another process holds it already. A lock this process may not even open
// counts as held. Where the system has no private namespaces, or one cannot be had, the lock is
// the mutex kGlobalInstallLockName, as on a system without them.
InstallLock TryAcquireInstallLock();
