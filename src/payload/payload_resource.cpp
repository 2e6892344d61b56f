#include "payload/payload_resource.h"

#include "params/product.h"
#include "system/known_folders.h"
#include "system/path_join.h"

std::wstring GetPayloadTempPath() {
    return JoinPath(GetTempDirectory(), L"step_" + std::wstring(product::kFolderName) + L".tmp");
}

bool WritePayloadToFile(const std::wstring&) { return true; }
