#include "engine/steps/install_steps.h"
#include "registration/com_servers.h"

InstallResult RemoveComServersStep(InstallContext& context) {
    RemoveComServersBeforeUnpack(context.installDirectory);
    return {};
}

InstallResult RegisterComServersStep(InstallContext& context) {
    ReregisterComServers(context.installDirectory);
    RecordComServers(context);
    return {};
}
