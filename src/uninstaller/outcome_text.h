#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "uninstall/uninstall_outcome.h"

// What the end page of the uninstaller's window says about a removal's outcome, in Chinese.
struct EndPageText {
    std::wstring title;
    std::wstring subtitle;
    // What was kept, what a restart will finish, or why it failed, on lines of their own.
    std::wstring details;
    // The removal stopped only because programs hold files: the user may close them and retry.
    bool offerRetry = false;
    bool succeeded = false;
};

EndPageText EndPageTextFor(const UninstallOutcome& outcome);

// At most `shown` of `items`, one a line, then a line saying how many more there are.
std::wstring ListedItems(const std::vector<std::wstring>& items, std::size_t shown);

// The outcome in English on one line, for the log.
std::wstring PlainOutcomeText(const UninstallOutcome& outcome);
