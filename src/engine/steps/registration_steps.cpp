#include "engine/install_runner.h"
#include "engine/steps/install_steps.h"
#include "params/product.h"
#include "registration/app_info_key.h"
#include "registration/registry_entries.h"
#include "reporting/channel_identity.h"

InstallResult AnnounceRegistrationStep(InstallContext& context) {
    context.runner.PostProgress(L"解压文件完成,正在写入安装环境,请稍后...", 100);
    return {};
}

InstallResult WriteUninstallEntryStep(InstallContext& context) {
    UninstallEntryStep(context.installDirectory);
    return {};
}

InstallResult WriteAppInfoStep(InstallContext& context) {
    AppInfoKey appInfo{std::wstring(product::kFolderName)};
    appInfo.Open();
    appInfo.SetChannelId(EncipheredChannelId(context.request.channelId));
    appInfo.SetAppPath(context.installDirectory);
    appInfo.SetAppVersion(std::wstring(product::kVersion));
    appInfo.Close();
    return {};
}
