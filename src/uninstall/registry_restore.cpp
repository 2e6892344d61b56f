#include <windows.h>

#include "base/unique_resource.h"
#include "uninstall/registry_hive.h"
#include "uninstall/registry_tree.h"

// Apart from the reading and deleting: a rollback, which setup.exe's recovery runs too, only makes.
bool RestoreRegistryRecord(const RemovalRecord& record) {
    HKEY created = nullptr;
    if (RegCreateKeyExW(RootOf(record.hive), record.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE | ViewOf(record.hive), nullptr, &created, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueRegistryKey key(created);
    if (record.action != RemovalAction::Value) return true;
    return RegSetValueExW(key.get(), record.name.c_str(), 0, record.type, record.data.data(),
                          static_cast<DWORD>(record.data.size())) == ERROR_SUCCESS;
}
