/*
 * Times a scope by reading the tick count in the constructor; the destructor logs the name and
 * elapsed milliseconds. The name is only viewed, so its text must outlive the step.
 */
#include "engine/logged_step.h"

#include <windows.h>

#include <string>

#include "system/install_log.h"

LoggedStep::LoggedStep(std::wstring_view name) : name_(name), startMs_(GetTickCount64()) {}

LoggedStep::~LoggedStep() {
    InstallLog::Get().Line(L"step " + std::wstring(name_) + L": " + std::to_wstring(GetTickCount64() - startMs_) +
                           L" ms");
}
