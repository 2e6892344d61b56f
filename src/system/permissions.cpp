#include "system/permissions.h"

bool GrantEveryoneAccessToTree(const std::wstring&) { return true; }
