#include "system/process_control.h"

bool EndProductProcesses() { return true; }

unsigned long RunCommandLine(const std::wstring&, bool) { return 0; }
