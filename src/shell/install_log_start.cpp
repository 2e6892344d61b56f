#include "shell/install_log_start.h"

#include "frame/run_log.h"
#include "params/product.h"

void StartInstallLog(const std::wstring& requestedFile, const LogRunFacts& facts) {
    StartRunLog(RunLogStart{.job = L"install",
                            .identity = L"setup " + std::wstring(product::kVersion) + L", channel " + facts.channelId,
                            .mode = facts.silent ? L"silent" : L"wizard",
                            .requestedFile = requestedFile});
}
