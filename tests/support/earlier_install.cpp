/*
 * Writes an install record naming the given folder, over any record already there, so the
 * installer takes that folder for an earlier install's.
 */
#include "support/earlier_install.h"

#include "payload/install_record.h"
#include "payload/install_record_file.h"
#include "payload/setup_records.h"
#include "support/scratch_folder.h"

bool RecordEarlierInstall(const std::wstring& installFolder) {
    InstallRecord record;
    record.installFolder = installFolder.ends_with(L'\\') ? installFolder : installFolder + L"\\";
    record.version = L"1.0.0.1";
    record.installDate = L"20261213";
    const SetupRecords records = SetupRecords::Hold();
    return records.valid() && WriteWholeFile(InstallRecordPath(records), SerializeInstallRecord(record));
}
