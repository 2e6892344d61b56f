#include "engine/steps_script.h"

bool CStepsScript::InstallReportStep() { return true; }
