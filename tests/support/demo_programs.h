#pragma once

#include <string>
#include <vector>

#include "base/unique_resource.h"

// The product's demo programs as the build makes them (each appends "<its name> <its arguments>"
// to demo.log beside itself; "--stay" keeps it running).

// The path of the built demo program `name` ("Updater.exe", ...).
std::wstring DemoProgramPath(const std::wstring& name);

// Copies the demo program `name` into `folder` under the file name `asName`.
bool CopyDemoProgram(const std::wstring& name, const std::wstring& folder, const std::wstring& asName);

// Starts a program with the given command line and returns its process, or an invalid handle.
UniqueHandle StartProgram(const std::wstring& commandLine);

// The lines of `folder`\demo.log (UTF-8 text, without line ends); empty when there is none.
std::vector<std::string> ReadDemoLog(const std::wstring& folder);

// Waits until `folder`\demo.log holds at least `count` lines, or up to `timeoutMs`; the lines.
std::vector<std::string> WaitForDemoLog(const std::wstring& folder, size_t count, unsigned long timeoutMs = 20000);
