#pragma once

// The per-user INI file that remembers the install: read at start-up, written when an install
// completes and again when the program ends.
void ReadUserDataFile();
void WriteUserDataFile();
