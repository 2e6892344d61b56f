#include "uninstall/removal_transaction.h"
#include "uninstall/uninstall_run.h"

// Kept apart from the removal itself, so that setup.exe, which only recovers, links none of it.
void RecoverInterruptedUninstalls() { RemovalTransaction::RecoverInterrupted(); }
