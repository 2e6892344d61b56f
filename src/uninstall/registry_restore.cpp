#include <windows.h>

#include "base/unique_resource.h"
#include "system/registry_no_follow.h"
#include "uninstall/registry_hive.h"
#include "uninstall/registry_tree.h"

// Apart from the reading and deleting: a rollback, which setup.exe's recovery runs too, only makes.
// Never through a registry link: a link planted where the key was would send the rollback to
// whatever key it names.
bool RestoreRegistryRecord(const RemovalRecord& record) {
    const NoFollowKey opened =
        CreateKeyNoFollow(RootOf(record.hive), record.path, KEY_SET_VALUE | WRITE_DAC, ViewOf(record.hive));
    if (!opened.key) return false;
    const UniqueRegistryKey& key = opened.key;
    if (record.action != RemovalAction::Value) {
        // The key as it was: its access list too, not the default a new key gets.
        return record.data.empty() ||
               RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION,
                                 const_cast<std::uint8_t*>(record.data.data())) == ERROR_SUCCESS;
    }
    return RegSetValueExW(key.get(), record.name.c_str(), 0, record.type, record.data.data(),
                          static_cast<DWORD>(record.data.size())) == ERROR_SUCCESS;
}
