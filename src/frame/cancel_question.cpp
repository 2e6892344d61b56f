/*
 * Shows a yes/no cancel question in a message box; DismissCancelQuestion, run on the same thread,
 * posts a No click so the waiting AskToCancel returns false.
 */
#include "frame/cancel_question.h"

#include <string_view>

namespace {

// The question box is the dialog window this thread shows over its owner.
BOOL CALLBACK AnswerNoIfQuestionOf(HWND window, LPARAM owner) {
    // Message boxes use the dialog class #32770; a longer class name is truncated to fit and
    // cannot match.
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && std::wstring_view(className) == L"#32770") {
        PostMessageW(window, WM_COMMAND, IDNO, 0);
    }
    return TRUE;
}

}  // namespace

bool AskToCancel(HWND owner, const wchar_t* question, const wchar_t* title) {
    return MessageBoxW(owner, question, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void DismissCancelQuestion(HWND owner) {
    EnumThreadWindows(GetCurrentThreadId(), &AnswerNoIfQuestionOf, reinterpret_cast<LPARAM>(owner));
}
