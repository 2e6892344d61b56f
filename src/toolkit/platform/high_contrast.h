#pragma once

#include <optional>

#include "toolkit/attributes/system_colors.h"

namespace SkinUI {

// The system's colours when the user has turned high contrast on; nothing otherwise.
std::optional<SystemColors> ReadHighContrastColors();

}  // namespace SkinUI
