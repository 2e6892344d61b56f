/*
 * Holds the steps that announce and write the product's registration: the uninstall entry, which
 * is also noted in the install record, and the application information key. AppInfoValues supplies
 * that key's values to both the writer and the record, so the two agree.
 */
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
    const UninstallEntry entry = ProductUninstallEntry(context.request.folder, context.uninstallerPath, context.record.installDate,
                                                       context.record.FileBytes());
    // Nothing is returned: the install goes on whatever the registry allowed.
    WriteUninstallEntry(entry);
    // The entry's keys and values are recorded whatever the registry write did, since
    // WriteUninstallEntry reports nothing.
    RecordUninstallEntry(context, entry);
    return {};
}

std::vector<std::pair<const wchar_t*, std::wstring>> AppInfoValues(const InstallContext& context) {
    // The path value keeps its trailing separator, the same as the record's install folder.
    return {{AppInfoKey::kChannelIdName, EncipheredChannelId(context.request.channelId)},
            {AppInfoKey::kAppPathName, context.request.folder.WithTrailingSeparator()},
            {AppInfoKey::kAppVersionName, std::wstring(product::kVersion)}};
}

InstallResult WriteAppInfoStep(InstallContext& context) {
    AppInfoKey appInfo{std::wstring(product::kFolderName)};
    appInfo.Open();
    // The key is opened once, all three values are set, and then it is closed; no result is
    // checked, so the step always goes through.
    for (const auto& [name, data] : AppInfoValues(context)) appInfo.SetValue(name, data);
    appInfo.Close();
    return {};
}
