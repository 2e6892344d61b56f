/*
 * Marks the install folder with the installed version, and never fails the install.
 */
#include "engine/steps/install_steps.h"
#include "reporting/user_data_file.h"

InstallResult RecordVersionStep(InstallContext& context) {
    RecordInstalledVersion(context.request.folder.Text());
    return {};
}
