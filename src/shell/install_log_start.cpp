#include "shell/install_log_start.h"

#include "frame/run_log.h"
#include "params/product.h"
#include "system/install_log.h"

void StartInstallLog(const std::wstring& requestedFile, const LogRunFacts& facts) {
    StartRunLog(RunLogStart{.job = L"install",
                            .identity = L"setup " + std::wstring(product::kVersion) + L", channel " + facts.channelId,
                            .mode = facts.silent ? L"silent" : L"wizard",
                            .requestedFile = requestedFile});
    // Why the channel did not come from where it was looked for first, when it did not.
    if (!facts.channelNote.empty()) InstallLog::Get().Line(facts.channelNote);
}
