#pragma once

#include <string>

// Waits up to 30 s for a message box captioned `caption` of process `processId`, reads its text
// into `text` and presses OK. False when no such box appeared.
bool DismissMessageBox(unsigned long processId, const wchar_t* caption, std::wstring& text);

// Waits up to 30 s for the toolkit's layout failure box ("SkinUI") of process `processId`, reads
// its text into `text` and presses OK. False when no such box appeared.
bool DismissLayoutFailureBox(unsigned long processId, std::wstring& text);
