#pragma once

#include <string>

// Waits up to 30 s for a message box titled `title` of process `processId`, reads its whole
// text into `text` and presses OK. False when no such box appeared.
bool DismissMessageBox(unsigned long processId, const std::wstring& title, std::wstring& text);

// The same for the toolkit's layout failure box ("SkinUI").
bool DismissLayoutFailureBox(unsigned long processId, std::wstring& text);
