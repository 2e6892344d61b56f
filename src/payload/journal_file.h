#pragma once

#include <optional>
#include <string>

// Reading back the journal a run left among the installer's records, and keeping one that must not
// be acted on. Shared by every transaction the installer runs.

// The journal's UTF-16 text; nothing when it is no plain file or is larger than any run writes.
std::optional<std::wstring> ReadJournalText(const std::wstring& path);

// Keeps a journal as it is, under a name no later run reads as a journal, and says why in the log.
void SetAsideWithReason(const std::wstring& journal, const std::wstring& reason);
