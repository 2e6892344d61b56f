#pragma once

#include <string>

// `text` followed by the system's own words for `error` in brackets, when it has any.
std::wstring WithSystemError(const std::wstring& text, unsigned long error);
