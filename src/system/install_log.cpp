#include "system/install_log.h"

#include <windows.h>

#include <cstdio>

#include "system/file_write.h"
#include "system/long_path.h"

namespace {

constexpr unsigned char kUtf8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};

std::string LocalTimeStamp() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof(text), "%02u:%02u:%02u.%03u ", now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    return text;
}

}  // namespace

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), length, nullptr, nullptr);
    return converted;
}

InstallLog& InstallLog::Get() {
    static InstallLog log;
    return log;
}

bool InstallLog::Open(const std::wstring& path) {
    const std::lock_guard lock(mutex_);
    file_.reset();
    path_.clear();
    // The extended-length form reaches a log path longer than MAX_PATH.
    UniqueFileHandle file(CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !WriteAll(file.get(), kUtf8ByteOrderMark, sizeof(kUtf8ByteOrderMark))) return false;
    file_ = std::move(file);
    path_ = path;
    return true;
}

std::wstring InstallLog::Path() const {
    const std::lock_guard lock(mutex_);
    return path_;
}

void InstallLog::Line(std::wstring_view text) {
    const std::lock_guard lock(mutex_);
    WriteLine(text);
}

void InstallLog::TryLine(std::wstring_view text) {
    const std::unique_lock lock(mutex_, std::try_to_lock);
    if (lock.owns_lock()) WriteLine(text);
}

void InstallLog::WriteLine(std::wstring_view text) {
    if (!file_) return;
    // One write per line, straight to the file: nothing is lost when the process is ended, and
    // an install writes only a few dozen lines.
    const std::string line = LocalTimeStamp() + Utf8FromWide(text) + "\r\n";
    if (!WriteAll(file_.get(), line.data(), line.size())) {
        file_.reset();
        path_.clear();
    }
}

void InstallLog::Close() {
    const std::lock_guard lock(mutex_);
    file_.reset();
    path_.clear();
}
