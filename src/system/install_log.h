#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "base/unique_resource.h"

// The install's log file, one for the process: UTF-8 with a byte order mark, one line per event,
// each stamped with the local time. Any thread may write. The log never fails the install: a
// file that cannot be opened leaves it closed, and a write that fails (a full disk) closes it, so
// every later line costs nothing.
class InstallLog {
public:
    static InstallLog& Get();

    // Creates the log as a new file at `path`; when that name is taken (by a file or a link of any
    // kind, which are left as they are), at "<name>-1<extension>", "<name>-2<extension>" and so on
    // up to 99. The file is made in its folder held open, only when that folder is reached by its
    // own name (no link anywhere on the way: the path the system gives the held folder is the one
    // asked for), and only Administrators, SYSTEM and the installing account may use it. False
    // when none of them can be created, `path` is a folder or its folder is refused (the log stays
    // closed; Refusal() says why). A log already open is closed first; Path() then tells which name
    // it got.
    bool Open(const std::wstring& path);
    // Why the last Open failed, in a few words; empty after one that succeeded.
    std::wstring Refusal() const;
    // The path of the open log; empty when it is closed.
    std::wstring Path() const;

    // Appends "<hh:mm:ss.mmm> <text>" and a line break; nothing when the log is closed.
    void Line(std::wstring_view text);
    // Line without waiting: nothing is written while another line is being written. For code that
    // may run while this thread or another is stopped inside Line (the crash dump filter).
    void TryLine(std::wstring_view text);

    void Close();

private:
    InstallLog() = default;
    // Writes one line; the caller holds the mutex.
    void WriteLine(std::wstring_view text);

    mutable std::mutex mutex_;
    UniqueFileHandle file_;
    std::wstring path_;
    std::wstring refusal_;
};

// Text as UTF-8; characters that cannot be converted (lone surrogates) become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);
