/*
 * Appends the system's own text for an error code in brackets, when the system has any.
 */
#include "uninstall/failure_text.h"

#include "system/system_error_text.h"

std::wstring WithSystemError(const std::wstring& text, unsigned long error) {
    const std::wstring system = SystemErrorText(error);
    return system.empty() ? text : text + L" (" + system + L")";
}
