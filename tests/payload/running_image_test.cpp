// The payload unpacked is the running program's own, even when the file at the program's path is
// another one by the time the payload is read.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/unique_resource.h"
#include "payload_fixtures.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "tree_compare.h"

namespace {

// Runs `program` /silent into `parent`, started suspended so that `whileSuspended` acts after the
// image is mapped but before any of the program's code has run.
template <typename Action>
unsigned long RunSilentReplacingItsFile(const std::wstring& program, const std::wstring& parent,
                                        Action whileSuspended) {
    std::wstring commandLine = L"\"" + program + L"\" /silent \"/dir=" + parent + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &info)) {
        ADD_FAILURE() << "cannot start " << GetLastError();
        return ~0ul;
    }
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);
    whileSuspended();
    ResumeThread(thread.get());
    if (WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        ADD_FAILURE() << "the install did not end";
    }
    DWORD code = 0;
    GetExitCodeProcess(process.get(), &code);
    return code;
}

// The attack: after setup.exe started, a user who can write to its folder renames it and puts
// another file at its path, the same program with its payload damaged at the same place, so a
// read at the payload's offset finds the other bytes. The install still unpacks the payload of
// the image that is running.
TEST(RunningImagePayload, AFileSwappedInAtTheProgramsPathIsNeverUnpacked) {
    const ScratchFolder scratch(L"quillo-running-image");
    const std::wstring program = scratch / L"setup.exe";
    ASSERT_TRUE(CopyFileW((BuildBinFolder() + L"setup_good.exe").c_str(), program.c_str(), FALSE));
    std::string swapped = ReadOrEmpty(program);
    const std::string payload = ReadOrEmpty(std::wstring(kPayloadFixtures) + L"\\good.7z");
    const std::size_t at = swapped.find(payload);
    ASSERT_NE(at, std::string::npos);
    // Packed data in the middle of the archive: unpacked, it fails its check.
    for (std::size_t i = at + 32; i < at + payload.size() / 2; ++i) swapped[i] = static_cast<char>(swapped[i] ^ 0x5A);
    const std::wstring parent = scratch / L"parent";
    ASSERT_TRUE(CreateDirectoryW(parent.c_str(), nullptr));

    bool swappedIn = false;
    const unsigned long exitCode = RunSilentReplacingItsFile(program, parent, [&] {
        swappedIn = MoveFileExW(program.c_str(), (scratch / L"setup.old").c_str(), 0) &&
                    WriteWholeFile(program, swapped);
    });
    ASSERT_TRUE(swappedIn) << "the running program's file could not be swapped: " << GetLastError();
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
    ExpectSameTree(std::wstring(kPayloadFixtures) + L"\\tree", parent + L"\\ZEVudedEdudev");
}

}  // namespace
