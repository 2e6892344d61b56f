#include "payload/console_output.h"

#include <windows.h>

void WriteToStandardOutput(std::string_view text) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0) return;
        text.remove_prefix(written);
    }
}

void WriteDiagnostic(std::string_view text) {
    std::string line = "\n";
    line += text;
    line += '\n';
    WriteToStandardOutput(line);
}

void ReportExtractError(std::string_view message, const std::wstring& path) {
    std::string text = "Error: ";
    text += message;
    text += '\n';
    text += ToOemText(path);
    text += '\n';
    WriteToStandardOutput(text);
}

std::string ToOemText(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_OEMCP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string converted(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, text.data(), length, converted.data(), needed, nullptr, nullptr);
    return converted;
}
