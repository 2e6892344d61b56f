#pragma once

#include <windows.h>

#include <string>

#include "base/executable_path.h"
#include "base/unique_resource.h"

// A file held the way a running program holds its own image: it cannot be deleted, but it can be
// renamed. Made at `path` from a copy of the running test program.
class HeldImageFile {
public:
    explicit HeldImageFile(const std::wstring& path) {
        CopyFileW(GetExecutablePath().c_str(), path.c_str(), FALSE);
        module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    }
    bool held() const { return module_.valid(); }

private:
    UniqueModule module_;
};
