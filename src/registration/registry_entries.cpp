#include "registration/registry_entries.h"

#include "engine/steps_script.h"

bool UninstallEntryStep(const std::wstring&) { return true; }

bool CStepsScript::AppInfoStep(const std::wstring&) { return true; }
