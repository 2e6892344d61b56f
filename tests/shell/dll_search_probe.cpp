// Linked exactly as setup.exe is and started the same way, then calls into each delay-loaded
// system DLL once. Exits 0 when every call reached a working DLL.
// usage: dll_search_probe [/program-folder-first] [/load-dbghelp-by-name | /call-missing-dll]
//   /program-folder-first  first puts the program's folder back at the head of the search order,
//                          as it stands on systems without SetDefaultDllDirectories
//   /load-dbghelp-by-name  only loads dbghelp.dll by bare name through that search order: the
//                          unprotected load a planted DLL is meant to catch
//   /call-missing-dll      only calls into a delay-loaded DLL the system lacks; exits 6 when the
//                          call is reported as a missing DLL
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>
#include <delayimp.h>

#include "shell/application.h"

// cryptxml.h itself needs much of the CNG headers before it.
extern "C" __declspec(dllimport) HRESULT WINAPI CryptXmlClose(HANDLE cryptXml);

namespace {

bool PutProgramFolderFirst() {
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "SetDefaultDllDirectories")));
    return setDefaultDllDirectories != nullptr && setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

LONG CALLBACK ExitOnMissingDll(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode == VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND)) {
        ExitProcess(6);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    // Pulls in the program's start-up objects, as setup.exe's entry point does.
    if (GetApplication() == nullptr) return 3;
    if (wcsstr(commandLine, L"/program-folder-first") != nullptr && !PutProgramFolderFirst()) return 4;
    if (wcsstr(commandLine, L"/load-dbghelp-by-name") != nullptr) return LoadLibraryW(L"dbghelp.dll") != nullptr ? 0 : 5;
    if (wcsstr(commandLine, L"/call-missing-dll") != nullptr) {
        AddVectoredExceptionHandler(1, ExitOnMissingDll);
        CryptXmlClose(nullptr);
        return 7;
    }
    unsigned char random[16] = {};
    if (BCryptGenRandom(nullptr, random, sizeof(random), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return 1;
    // Declared dllimport, as the TLS libraries see it: the call goes through the import slot alone.
    const HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (store == nullptr) return 2;
    CertCloseStore(store, 0);
    return 0;
}
