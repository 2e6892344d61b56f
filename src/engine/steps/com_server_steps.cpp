#include "engine/steps/install_steps.h"
#include "registration/com_servers.h"

InstallResult RemoveComServersStep(InstallContext& context) {
    RemoveComServersBeforeUnpack(context.request.folder.Text());
    return {};
}

InstallResult RegisterComServersStep(InstallContext& context) {
    ReregisterComServers(context.request.folder.Text());
    RecordComServers(context);
    return {};
}
