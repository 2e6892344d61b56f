#include "system/install_lock.h"

#include <sddl.h>

#include "system/security_ids.h"

namespace {

// The namespace's alias and the lock's name in it.
constexpr wchar_t kNamespaceAlias[] = L"ZEVudedEdudev";
constexpr wchar_t kLockNameInNamespace[] = L"ZEVudedEdudev\\Setup";
// Only administrators may open the namespace or anything in it; nothing is inherited.
constexpr wchar_t kAdministratorsOnly[] = L"D:P(A;;GA;;;BA)";
// Another install may close the namespace between our failing to create it and opening it.
constexpr int kNamespaceAttempts = 5;

// Looked up at run time, so a system without them still starts: Wine 8 has only the first.
struct PrivateNamespaceFunctions {
    HANDLE(WINAPI* createBoundaryDescriptor)(LPCWSTR, ULONG) = nullptr;
    BOOL(WINAPI* addSidToBoundaryDescriptor)(HANDLE*, PSID) = nullptr;
    VOID(WINAPI* deleteBoundaryDescriptor)(HANDLE) = nullptr;
    HANDLE(WINAPI* createPrivateNamespace)(LPSECURITY_ATTRIBUTES, LPVOID, LPCWSTR) = nullptr;
    HANDLE(WINAPI* openPrivateNamespace)(LPVOID, LPCWSTR) = nullptr;
    BOOLEAN(WINAPI* closePrivateNamespace)(HANDLE, ULONG) = nullptr;

    bool complete() const {
        return createBoundaryDescriptor && addSidToBoundaryDescriptor && deleteBoundaryDescriptor &&
               createPrivateNamespace && openPrivateNamespace && closePrivateNamespace;
    }
};

template <typename Function>
void LookUp(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Every function, or null when the system lacks any of them.
const PrivateNamespaceFunctions* PrivateNamespaces() {
    static const PrivateNamespaceFunctions functions = [] {
        PrivateNamespaceFunctions found;
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        if (kernel == nullptr) return found;
        LookUp(kernel, "CreateBoundaryDescriptorW", found.createBoundaryDescriptor);
        LookUp(kernel, "AddSIDToBoundaryDescriptor", found.addSidToBoundaryDescriptor);
        LookUp(kernel, "DeleteBoundaryDescriptor", found.deleteBoundaryDescriptor);
        LookUp(kernel, "CreatePrivateNamespaceW", found.createPrivateNamespace);
        LookUp(kernel, "OpenPrivateNamespaceW", found.openPrivateNamespace);
        LookUp(kernel, "ClosePrivateNamespace", found.closePrivateNamespace);
        return found;
    }();
    return functions.complete() ? &functions : nullptr;
}

struct BoundaryDescriptorTraits {
    using Type = HANDLE;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type value) noexcept { PrivateNamespaces()->deleteBoundaryDescriptor(value); }
};
using UniqueBoundaryDescriptor = UniqueResource<BoundaryDescriptorTraits>;

// Takes the mutex `name`, made and owned in one step, so two installs started together cannot
// both see it free. Left behind by a process that ended while holding it, it is abandoned and
// ours now; held by a running install (or not ours to open), it is refused.
UniqueHandle TakeMutex(const wchar_t* name, LPSECURITY_ATTRIBUTES security) {
    UniqueHandle lock(CreateMutexW(security, TRUE, name));
    if (!lock) return {};
    if (GetLastError() != ERROR_ALREADY_EXISTS) return lock;
    const DWORD waited = WaitForSingleObject(lock.get(), 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return lock;
    return {};
}

// The namespace bound to the Administrators group: made by the first install, opened by the
// others while it stands. Invalid when it can be neither.
UniquePrivateNamespace OpenAdministratorsNamespace(const PrivateNamespaceFunctions& functions,
                                                   LPSECURITY_ATTRIBUTES security) {
    UniqueBoundaryDescriptor boundary(functions.createBoundaryDescriptor(kNamespaceAlias, 0));
    if (!boundary) return {};
    // The call may move the descriptor; the owner takes whatever it leaves.
    HANDLE grown = boundary.release();
    const SecurityId administrators = AdministratorsSid();
    const bool bound = functions.addSidToBoundaryDescriptor(&grown, SidPointer(administrators)) != FALSE;
    boundary.reset(grown);
    if (!bound) return {};
    for (int attempt = 0; attempt < kNamespaceAttempts; ++attempt) {
        UniquePrivateNamespace made(functions.createPrivateNamespace(security, boundary.get(), kNamespaceAlias));
        if (made) return made;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
        UniquePrivateNamespace opened(functions.openPrivateNamespace(boundary.get(), kNamespaceAlias));
        if (opened) return opened;
    }
    return {};
}

}  // namespace

void PrivateNamespaceTraits::Close(Type value) noexcept {
    if (const PrivateNamespaceFunctions* functions = PrivateNamespaces()) functions->closePrivateNamespace(value, 0);
}

InstallLock TryAcquireInstallLock() {
    if (const PrivateNamespaceFunctions* functions = PrivateNamespaces()) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (ConvertStringSecurityDescriptorToSecurityDescriptorW(kAdministratorsOnly, SDDL_REVISION_1, &descriptor,
                                                                 nullptr)) {
            const UniqueLocalMemory descriptorOwner(descriptor);
            SECURITY_ATTRIBUTES security{sizeof(security), descriptor, FALSE};
            if (UniquePrivateNamespace privateNamespace = OpenAdministratorsNamespace(*functions, &security)) {
                UniqueHandle mutex = TakeMutex(kLockNameInNamespace, &security);
                return InstallLock(std::move(privateNamespace), std::move(mutex));
            }
        }
        // A system that has the functions but gives no namespace falls back to the global name,
        // as one without them: never worse than a system without private namespaces.
    }
    return InstallLock({}, TakeMutex(kGlobalInstallLockName, nullptr));
}
