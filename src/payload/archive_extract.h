#pragma once

#include <string>

class CInstallerComposer;

// Unpacks the archive at `archivePath` into `installFolder` (ending in a backslash), reporting the
// running percentage through `composer`. True when every item was unpacked.
bool UnpackPayload(const std::wstring& archivePath, const std::wstring& installFolder, CInstallerComposer* composer);
