#include "engine/steps_script.h"

#include "params/install_params.h"
#include "params/product.h"
#include "registration/app_info_key.h"
#include "reporting/user_data_file.h"

bool CStepsScript::AppInfoStep(const std::wstring& installDirectory) {
    AppInfoKey appInfo{std::wstring(product::kFolderName)};
    appInfo.Open();
    // "Qid" already holds the channel id in its enciphered form; the key stores it as it is.
    appInfo.SetAppSpreaderId(params_->GetString(param::kChannelId));
    appInfo.SetAppPath(installDirectory);
    appInfo.SetAppVersion(std::wstring(product::kVersion));
    appInfo.Close();

    WriteUserDataFile();
    return true;
}
