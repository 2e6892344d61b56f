#pragma once

#include <string>

// The product's launcher in the install folder ("Launcher.exe"), exactly one separator between.
std::wstring LauncherPath(const std::wstring& installPath);

// A program path as a command line of its own: quoted, so that a path with blanks
// (C:\Program Files (x86)\...) names that program and not "C:\Program.exe".
std::wstring QuotedProgramCommandLine(const std::wstring& programPath);
