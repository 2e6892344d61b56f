#include "registration/com_registration.h"

int RegisterComServer(const std::wstring&) { return 1; }
int UnregisterComServer(const std::wstring&) { return 1; }
