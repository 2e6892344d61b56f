#pragma once

#include <string>

#include "uninstall/product_scope.h"

// The product's own places for the install in `installFolder` (absolute, without a trailing
// separator) as this system names them: the links the shortcut set writes, the start-menu folder,
// the users' profile folders.
ProductScope ProductScopeFor(const std::wstring& installFolder);
