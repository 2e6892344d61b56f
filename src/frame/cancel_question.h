#pragma once

#include <windows.h>

// The question both programs ask before they stop a running install or removal. The job goes on
// while the box is open; when it ends meanwhile, the window answers no for the user, since there
// is nothing left to cancel.

// True when the user answers yes to `question` in a box owned by `owner`.
bool AskToCancel(HWND owner, const wchar_t* question, const wchar_t* title);

// Answers no to the question box this thread shows over `owner`, if one is open.
void DismissCancelQuestion(HWND owner);
