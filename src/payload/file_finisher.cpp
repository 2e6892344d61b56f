#include "payload/file_finisher.h"

#include <utility>

FileFinisher::FileFinisher() : worker_([this] { Run(); }) {}

FileFinisher::~FileFinisher() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_one();
    worker_.join();
}

HRESULT FileFinisher::Finish(File file) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return files_.size() < kMaxQueued; });
    files_.push_back(std::move(file));
    const HRESULT failure = firstFailure_;
    lock.unlock();
    queued_.notify_one();
    return failure;
}

HRESULT FileFinisher::WaitForAll() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return files_.empty() && !busy_; });
    return firstFailure_;
}

void FileFinisher::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return !files_.empty() || stopping_; });
        if (files_.empty()) return;  // stopping, and nothing left to finish
        File file = std::move(files_.front());
        files_.pop_front();
        busy_ = true;
        lock.unlock();
        const HRESULT result = FinishNow(file);
        lock.lock();
        busy_ = false;
        if (firstFailure_ == S_OK) firstFailure_ = result;
        finished_.notify_all();
    }
}

HRESULT FileFinisher::FinishNow(File& file) const {
    // Time and attributes in one call through the handle the file was written with: the handle
    // may still set them once the file is read-only, and no path is looked up again. Zero leaves
    // a value as it is. A file whose time or attributes cannot be set still holds the right bytes.
    if (file.modificationTime || file.attributes) {
        FILE_BASIC_INFO basic{};
        if (file.modificationTime) {
            basic.LastWriteTime.LowPart = file.modificationTime->dwLowDateTime;
            basic.LastWriteTime.HighPart = static_cast<LONG>(file.modificationTime->dwHighDateTime);
        }
        basic.FileAttributes = file.attributes.value_or(0);
        SetFileInformationByHandle(file.handle.get(), FileBasicInfo, &basic, sizeof(basic));
    }
    if (!CloseHandle(file.handle.release())) {
        const DWORD error = GetLastError();
        return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
    }
    return S_OK;
}
