#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "base/unique_resource.h"

// Finishes unpacked files on a thread of its own while the unpacking decodes the next items:
// sets each file's modification time and attributes and closes it. Closing is where Windows'
// antivirus filters scan a new file, so the decoder does not wait for them. The first failure is
// kept and handed to the caller.
class FileFinisher {
public:
    struct File {
        UniqueFileHandle handle;
        std::optional<FILETIME> modificationTime;
        std::optional<DWORD> attributes;
    };

    FileFinisher();
    ~FileFinisher();  // finishes every file handed over
    FileFinisher(const FileFinisher&) = delete;
    FileFinisher& operator=(const FileFinisher&) = delete;

    // Queues `file`. Waits while many files are queued, so the open handles stay few. S_OK, or the
    // first failure to finish an earlier file.
    HRESULT Finish(File file);

    // Waits until every queued file is finished. S_OK, or the first failure.
    HRESULT WaitForAll();

private:
    static constexpr std::size_t kMaxQueued = 64;

    void Run();
    HRESULT FinishNow(File& file) const;

    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<File> files_;
    bool busy_ = false;
    bool stopping_ = false;
    HRESULT firstFailure_ = S_OK;
    std::thread worker_;
};
