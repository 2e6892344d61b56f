/*
 * Each report is posted to the UI thread with a copy of the current callback, which runs there
 * only when one is set.
 */
#include "uninstaller/removal_progress.h"

#include "frame/ui_dispatcher.h"

void PostedRemovalProgress::Status(const std::wstring& text) {
    PostToUiThread([show = show_, text] {
        if (show) show(text, std::nullopt);
    });
}

void PostedRemovalProgress::Percent(int percent) {
    PostToUiThread([show = show_, percent] {
        if (show) show(std::nullopt, percent);
    });
}
