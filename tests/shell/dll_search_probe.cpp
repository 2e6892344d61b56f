// Linked exactly as setup.exe is and started the same way, then calls into the delay-loaded
// system DLL once. Exits 0 when every call reached a working DLL.
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "shell/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Pulls in the program's start-up objects, as setup.exe's entry point does.
    if (GetApp() == nullptr) return 3;
    unsigned char random[16] = {};
    if (BCryptGenRandom(nullptr, random, sizeof(random), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return 1;
    // Declared dllimport, as the TLS libraries see it: the call goes through the import slot alone.
    const HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (store == nullptr) return 2;
    CertCloseStore(store, 0);
    return 0;
}
