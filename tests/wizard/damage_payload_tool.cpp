// Copies setup.exe with its payload replaced by bytes that are no archive, for looking at the
// wizard's failure display (make wizard). usage: damage_payload_tool <setup.exe> <copy.exe>
#include <windows.h>

#include "wizard/wizard_driver.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    if (!CopyFileW(argv[1], argv[2], FALSE)) return 1;
    return DamagePayload(argv[2]) ? 0 : 1;
}
