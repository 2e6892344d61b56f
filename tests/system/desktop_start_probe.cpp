// Started by the desktop-user start under test: stays a while so the test can look at it.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Sleep(20000);
    return 0;
}
