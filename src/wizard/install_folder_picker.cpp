#include "wizard/install_folder_picker.h"

#include <mutex>
#include <system_error>
#include <thread>

#include "base/unique_com.h"

// What the browser's thread and the wizard share: the thread may outlive the wizard's interest
// (and its window), so each holds it.
struct InstallFolderPicker::Pending {
    std::mutex mutex;
    std::optional<DesktopFolderPick> answer;
};

InstallFolderPicker::~InstallFolderPicker() { Close(); }

bool InstallFolderPicker::Open(HWND window, UINT message) {
    if (pending_) return false;
    auto pending = std::make_shared<Pending>();
    try {
        // Detached: the browser waits for the user, and a wizard that ends first does not wait
        // for it; the thread then ends with the process.
        std::thread([pending, window, message] {
            DesktopFolderPick pick{DesktopFolderPickOutcome::NoDesktopShell, {}};
            {
                const ComApartmentScope com;
                if (com.usable()) pick = PickFolderAsDesktopUser(InstallFolderPicker::kTitle);
            }
            {
                const std::lock_guard<std::mutex> lock(pending->mutex);
                pending->answer = std::move(pick);
            }
            PostMessageW(window, message, 0, 0);
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    pending_ = std::move(pending);
    return true;
}

std::optional<DesktopFolderPick> InstallFolderPicker::TakeAnswer() {
    if (!pending_) return std::nullopt;
    std::optional<DesktopFolderPick> answer;
    {
        const std::lock_guard<std::mutex> lock(pending_->mutex);
        answer = std::move(pending_->answer);
    }
    if (answer) pending_.reset();
    return answer;
}

void InstallFolderPicker::Close() {
    if (!pending_) return;
    pending_.reset();
    CloseDesktopFolderPicker(kTitle);
}
