#pragma once

#include <string>

// The per-user INI file that remembers the install, and the version file in the install folder.
// Neither write reports a failure (a folder that does not exist simply gets no version file).

// What a run records in the user data file.
struct UserDataRecord {
    // The user data file; nothing is written without one.
    std::wstring file;
    std::wstring installFolder;
    // The channel id as it is stored (see EncipheredChannelId).
    std::wstring encipheredChannelId;
};

// The install folder the user data file `file` records ("Globals" / "InstallPath"), read whole
// however long it is; empty when there is none. It is only a candidate: the user wrote the file.
std::wstring ReadUserDataInstallPath(const std::wstring& file);

// Writes "Globals" (install folder, date, enciphered channel id, time stamp) to the record's file,
// creating its folder when it is missing.
void WriteUserDataFile(const UserDataRecord& record);

// Records the product version in `installFolder`'s version file unless one is there. Only an
// install writes it: the version file is what marks a folder as the product's, so a run that
// installed nothing must never leave one.
void RecordInstalledVersion(const std::wstring& installFolder);
