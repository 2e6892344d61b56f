/*
 * Finds and holds the installer's administrators-only records folder.
 */
#include "payload/setup_records.h"

#include <shlobj.h>

#include <optional>

#include "params/product.h"
#include "system/admin_only_folder.h"
#include "system/known_folders.h"

SetupRecords SetupRecords::Hold() {
    SetupRecords records;
    const std::optional<std::wstring> commonAppData = TryGetSpecialFolder(CSIDL_COMMON_APPDATA);
    // Without that folder the result keeps an empty path and no handle, so valid() is false.
    if (!commonAppData || commonAppData->empty()) return records;
    records.folder_ = SetupRecordsFolder(*commonAppData);
    records.held_ = HoldAdminOnlyFolder(records.folder_);
    return records;
}
