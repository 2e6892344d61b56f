/*
 * Runs setup.exe suspended, reserves every free range of its address space below 2 GB, then lets
 * it install while sampling how much private memory it commits above 2 GB. ReserveLowAddressSpace
 * runs once before the main thread resumes. A one-megabyte probe then checks that the process's
 * next allocation lands at or above 2 GB. During the install, CommittedAboveTwoGigabytes is polled
 * and the highest sum is kept. The test then checks the exit code, that some memory was committed
 * up there, and that the installed tree matches the payload source.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "payload_source.h"
#include "support/child_process.h"
#include "support/exit_values.h"
#include "support/scratch_folder.h"
#include "tree_compare.h"

namespace {

// Reservations must start on 64 KB boundaries, so each free range's start is rounded up to
// kAllocationGranularity before it is reserved.
constexpr std::uintptr_t kTwoGigabytes = 0x80000000u;
constexpr std::uintptr_t kAllocationGranularity = 0x10000;

// Reserves every free range of `process` below 2 GB, so that whatever it allocates from then on
// lies above. The bytes reserved.
std::uint64_t ReserveLowAddressSpace(HANDLE process) {
    std::uint64_t reserved = 0;
    // The walk starts one granule up and moves region by region, each step jumping to the end of
    // the region VirtualQueryEx reports.
    for (std::uintptr_t at = kAllocationGranularity; at < kTwoGigabytes;) {
        MEMORY_BASIC_INFORMATION region{};
        if (VirtualQueryEx(process, reinterpret_cast<void*>(at), &region, sizeof(region)) == 0) break;
        std::uintptr_t end = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
        // A region reaching past 2 GB is cut there, so nothing above is reserved: base 0x7FFE0000
        // with size 0x40000 ends at 0x80020000, which becomes 0x80000000. An end not past `at`
        // would stall the walk, so it ends the walk instead.
        if (end > kTwoGigabytes || end <= at) end = kTwoGigabytes;
        // Rounds up to the granularity: at 0x12345000 gives first 0x12350000; an already aligned
        // `at` stays as it is.
        const std::uintptr_t first = (at + kAllocationGranularity - 1) & ~(kAllocationGranularity - 1);
        // A free range that rounding leaves empty is skipped, and a reservation that fails is not
        // counted.
        if (region.State == MEM_FREE && end > first &&
            VirtualAllocEx(process, reinterpret_cast<void*>(first), end - first, MEM_RESERVE, PAGE_NOACCESS) != nullptr) {
            reserved += end - first;
        }
        at = end;
    }
    return reserved;
}

// The private memory `process` has committed above 2 GB.
std::uint64_t CommittedAboveTwoGigabytes(HANDLE process) {
    std::uint64_t committed = 0;
    // Walks up to 4 GB, the top of a 32-bit address space, summing only committed private regions,
    // so mapped images and files are left out.
    for (std::uint64_t at = kTwoGigabytes; at < 0x100000000ull;) {
        MEMORY_BASIC_INFORMATION region{};
        if (VirtualQueryEx(process, reinterpret_cast<void*>(static_cast<std::uintptr_t>(at)), &region,
                           sizeof(region)) == 0) {
            break;
        }
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
        const std::uint64_t next = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + std::uint64_t{region.RegionSize};
        // A region that does not move the walk forward ends it rather than looping.
        if (next <= at) break;
        at = next;
    }
    return committed;
}

// setup.exe installs the payload with every allocation it makes above 2 GB (its address space
// below taken before it starts): sizes and offsets held in signed integers, or pointers compared
// as such, would break here. The large-address-aware mark is what lets it have those addresses.
TEST(HighAddressInstall, InstallsThePayloadWithItsMemoryAboveTwoGigabytes) {
    const std::wstring parent = L"C:\\High Address Install";
    RemoveTree(parent);
    std::wstring commandLine = QuotedSetupPath() + L" /silent \"/dir=" + parent + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // Created suspended so the low range is taken before any of setup.exe's own code allocates.
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &info));
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);

    const std::uint64_t reserved = ReserveLowAddressSpace(process.get());
    // With everything below 2 GB reserved, this allocation can only land above it. It is freed
    // again after the check so the install starts from the reserved state alone.
    void* probe = VirtualAllocEx(process.get(), nullptr, 1 << 20, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    std::printf("reserved %llu MB below 2 GB in setup.exe; its next allocation lands at %p\n",
                static_cast<unsigned long long>(reserved >> 20), probe);
    ASSERT_NE(probe, nullptr) << "no address space above 2 GB: is setup.exe large-address-aware?";
    EXPECT_GE(reinterpret_cast<std::uintptr_t>(probe), kTwoGigabytes);
    VirtualFreeEx(process.get(), probe, 0, MEM_RELEASE);

    ResumeThread(thread.get());
    std::uint64_t highest = 0;
    const ULONGLONG deadline = GetTickCount64() + 120000;
    // Samples every 20 ms until the process exits or two minutes pass; memory committed and freed
    // between samples is missed.
    while (WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT && GetTickCount64() < deadline) {
        highest = std::max(highest, CommittedAboveTwoGigabytes(process.get()));
    }
    // A process still running at the deadline is ended with exit code 1, which the exit-code check
    // below then fails.
    if (WaitForSingleObject(process.get(), 0) != WAIT_OBJECT_0) TerminateProcess(process.get(), 1);
    std::printf("setup.exe had up to %llu MB of private memory committed above 2 GB\n",
                static_cast<unsigned long long>(highest >> 20));
    DWORD exitCode = 1;
    GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, ExitValue(ExitCode::Success));
    // A nonzero peak shows the install itself used memory above 2 GB, not only that space was
    // there for it.
    EXPECT_GT(highest, 0u);
    ExpectSameTree(kPayloadSourceFolder, parent + L"\\ZEVudedEdudev");
    RemoveTree(parent);
}

}  // namespace
