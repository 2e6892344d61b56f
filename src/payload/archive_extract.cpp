#include "payload/archive_extract.h"

bool UnpackPayload(const std::wstring&, const std::wstring&, CInstallerComposer*) { return true; }
