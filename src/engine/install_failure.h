#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/exit_code.h"

// Why an install stopped. The kind names what failed; the details say which folder, which file,
// how much space and what the system answered, and are filled only for the kinds that have them.
// Kinds are appended, never renumbered.
enum class FailureKind : int {
    // The payload could not be copied out of the installer or opened as an archive.
    PayloadUnreadable = 1,
    // The payload opened, but items failed their check or could not be read.
    PayloadDamaged = 2,
    // The install folder's volume has less free space than the unpacked product needs.
    NotEnoughDiskSpace = 3,
    // The install folder, or a folder or file in it, could not be created or written.
    FolderNotWritable = 4,
    // A file of the product could not be replaced because a program holds it open.
    FileInUse = 5,
    // Another install holds the machine; nothing was touched.
    AnotherInstallRunning = 6,
    // The user stopped the install.
    Cancelled = 7,
    // The install could not begin: the system had no thread or memory for it.
    NotStarted = 8,
};

struct InstallFailure {
    FailureKind kind = FailureKind::PayloadUnreadable;
    // The folder or file that failed (FolderNotWritable, FileInUse), or the folder whose volume
    // is too small (NotEnoughDiskSpace).
    std::wstring path;
    // The system's error code and its own text for it, when the system gave one.
    unsigned long systemError = 0;
    std::wstring systemErrorText;
    // NotEnoughDiskSpace: what the install needs and what the installing user may use.
    std::uint64_t bytesNeeded = 0;
    std::uint64_t bytesFree = 0;
    // FileInUse: the programs holding the file, as the system names them; empty when it cannot tell.
    std::vector<std::wstring> holders;
};

// A failure of `kind` without details, which the caller fills as the kind needs.
inline InstallFailure FailureOf(FailureKind kind) {
    InstallFailure failure;
    failure.kind = kind;
    return failure;
}

// The reason in Chinese, for the wizard's failure view: one sentence naming what failed, then
// the details on lines of their own.
std::wstring ChineseFailureText(const InstallFailure& failure);

// The reason in English on one line, for the silent run's standard output and the install log.
std::wstring PlainFailureText(const InstallFailure& failure);

// A byte count as people read it: "1.5 GB", "640 KB", "12 bytes".
std::wstring ReadableByteCount(std::uint64_t bytes);

// The code a silent install that failed for `kind` exits with: the codes deployment tools know
// for a cancel and for another install running, "install failed" for every other reason.
constexpr ExitCode ExitCodeForFailure(FailureKind kind) {
    switch (kind) {
        case FailureKind::Cancelled:
            return ExitCode::UserCancelled;
        case FailureKind::AnotherInstallRunning:
            return ExitCode::AnotherInstallRunning;
        default:
            return ExitCode::InstallFailed;
    }
}
