/*
 * A shortcut script step that does nothing and always reports success.
 */
#include "engine/steps_script.h"

bool CStepsScript::ShortcutStep(const std::wstring&) { return true; }
