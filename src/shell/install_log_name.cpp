/*
 * Formats a LogTimestamp two ways: compactly for the log's file name, and readably for text.
 */
#include "shell/install_log_name.h"

#include <cwchar>
#include <iterator>

#include "params/product.h"

std::wstring InstallLogFileName(const LogTimestamp& at) {
    wchar_t stamp[32];
    // The year is padded to four digits and every other field to two, with a dash between date and
    // time.
    std::swprintf(stamp, std::size(stamp), L"%04u%02u%02u-%02u%02u%02u", at.year, at.month, at.day, at.hour, at.minute,
                  at.second);
    return std::wstring(product::kDisplayName) + L"-install-" + stamp + L".log";
}

std::wstring ReadableTimestamp(const LogTimestamp& at) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%04u-%02u-%02u %02u:%02u:%02u", at.year, at.month, at.day, at.hour,
                  at.minute, at.second);
    return text;
}
