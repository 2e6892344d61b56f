#include "uninstaller/removal_progress.h"

#include <memory>

void PostedRemovalProgress::Status(const std::wstring& text) {
    auto posted = std::make_unique<std::wstring>(text);
    if (PostMessageW(window_, kRemovalStatusMessage, 0, reinterpret_cast<LPARAM>(posted.get()))) posted.release();
}

void PostedRemovalProgress::Percent(int percent) {
    PostMessageW(window_, kRemovalPercentMessage, static_cast<WPARAM>(percent), 0);
}
