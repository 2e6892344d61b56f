#pragma once

// The per-user INI file that remembers the install, and the version file in the install folder.
// Both take every value from the install parameters at the time of the call; neither reports a
// failure (a folder that does not exist simply gets no file).

// Makes the folder of an earlier install the default again, when that folder still exists.
void ReadUserDataFile();

// Writes "Globals" (install folder, date, enciphered channel id, time stamp) to the user data file,
// and records the product version in the install folder's version file unless one is there.
void WriteUserDataFile();
