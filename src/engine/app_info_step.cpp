/*
 * Writes the application-information key: the enciphered channel id, the install directory and the
 * product version, between Open and Close. It always returns true.
 */
#include "engine/steps_script.h"

#include "params/product.h"
#include "registration/app_info_key.h"
#include "reporting/channel_identity.h"

bool CStepsScript::AppInfoStep(const std::wstring& installDirectory, const std::wstring& channelId) {
    AppInfoKey appInfo{std::wstring(product::kFolderName)};
    appInfo.Open();
    appInfo.SetAppSpreaderId(EncipheredChannelId(channelId));
    appInfo.SetAppPath(installDirectory);
    appInfo.SetAppVersion(std::wstring(product::kVersion));
    appInfo.Close();
    return true;
}
