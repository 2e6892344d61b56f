#pragma once

#include <string>
#include <vector>

#include "payload/install_record.h"

// A small installed product made by hand, as an install leaves it: a few files and folders in an
// install folder below `parent`, the product's links, registry keys and user data file, and the
// record that lists them among the installer's records. What it made is taken away again when it
// goes, whatever a test did meanwhile.
class InstalledProduct {
public:
    explicit InstalledProduct(const std::wstring& parent);
    ~InstalledProduct();

    InstalledProduct(const InstalledProduct&) = delete;
    InstalledProduct& operator=(const InstalledProduct&) = delete;

    const std::wstring& Folder() const { return folder_; }
    InstallRecord& Record() { return record_; }
    // Writes the record as it stands now (tests change it first to plant what a record may name).
    void WriteRecord() const;

    // Everything of the product a removal takes: the files, links and the data file that exist,
    // and the keys and values, as "<path>" and "<key>\\<name>=<data>" lines.
    std::vector<std::wstring> WhatIsThere() const;

    static std::wstring RecordPath();

private:
    std::wstring parent_;
    std::wstring folder_;
    InstallRecord record_;
};

// Takes away every trace an install of the product may have left in the prefix (its keys, links,
// start-menu folder, user data folder, one a removal set aside, and record), so that a test starts from a machine without it.
void RemoveProductTraces();

// The registry key `key` in the 32-bit machine view holds `name` (empty: the key exists).
bool MachineValueExists(const std::wstring& key, const std::wstring& name = {});
// Writes a REG_SZ value in the 32-bit machine view, making its key.
void WriteMachineValue(const std::wstring& key, const std::wstring& name, const std::wstring& data);
void DeleteMachineKey(const std::wstring& key);
