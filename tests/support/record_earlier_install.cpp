// For the shell tests: makes the folder given as its argument the one an earlier install's
// record names (see RecordEarlierInstall). Exits 0 when the record was written.
#include <windows.h>
#include <shellapi.h>

#include "support/earlier_install.h"

int main() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const bool written = arguments != nullptr && count == 2 && RecordEarlierInstall(arguments[1]);
    LocalFree(arguments);
    return written ? 0 : 1;
}
