// Linked exactly as setup.exe is and started the same way, then calls into the delay-loaded
// system DLL once. Exits 0 when the call reached a working DLL.
#include <windows.h>
#include <bcrypt.h>

#include "shell/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Pulls in the program's start-up objects, as setup.exe's entry point does.
    if (GetApp() == nullptr) return 3;
    unsigned char random[16] = {};
    return BCryptGenRandom(nullptr, random, sizeof(random), BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0 ? 0 : 1;
}
