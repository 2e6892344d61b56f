#pragma once

#include <string>
#include <vector>

#include "payload/install_record.h"
#include "uninstall/product_scope.h"

// What a removal will do, decided from the record before anything is touched: every item the
// record names that lies within the product's own places, and for everything else the reason it
// is refused (the removal never acts on it). Plain work over the record and the scope.
struct RemovalPlan {
    std::vector<std::wstring> files;        // below the install folder, relative (the version file too)
    std::vector<std::wstring> links;        // absolute
    std::vector<RecordedComServer> comServers;  // below the install folder, relative, with their digests
    std::wstring userData;                  // absolute: the data file, or its whole folder; empty for none
    bool userDataIsFolder = false;
    std::vector<RecordedKey> keys;          // children before their parents
    std::vector<RecordedValue> values;      // in keys the removal does not delete whole
    // Removed after the commit when empty, each before the folder holding it.
    std::vector<std::wstring> tidyFolders;  // absolute
    std::vector<std::wstring> installMadeFolders;  // relative: folders the install made
    std::vector<std::wstring> refusals;     // "<what>: <why>", one per item never acted on
};

RemovalPlan PlanRemoval(const InstallRecord& record, const ProductScope& scope, bool deleteUserData);
