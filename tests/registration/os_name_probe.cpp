// Prints the running system's name for the install report, so a test can start this program under
// each Windows version a Wine prefix can pretend to be.
#include <cstdio>
#include <string>

#include "registration/os_name.h"

int main() {
    const std::wstring name = GetOsName();
    std::fputs(std::string(name.begin(), name.end()).c_str(), stdout);
    return 0;
}
