#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "registration/com_registration.h"
#include "support/child_process.h"
#include "support/scratch_folder.h"
#include "system/known_folders.h"

namespace {

// A copy of the test COM server in a folder whose name holds a space.
class ComServerCopy {
public:
    ComServerCopy() : scratch_(L"com server") {
        EnsureDirectory(scratch_ / L"my server");
        dll_ = scratch_ / L"my server\\test server.dll";
        copied_ = CopyFileW((BuildBinFolder() + L"test_com_server.dll").c_str(), dll_.c_str(), FALSE) != FALSE;
    }

    bool copied() const { return copied_; }
    const std::wstring& dll() const { return dll_; }
    std::string Calls() const {
        std::string calls;
        ReadWholeFile(dll_ + L".calls", calls);
        return calls;
    }

private:
    ScratchFolder scratch_;
    std::wstring dll_;
    bool copied_ = false;
};

TEST(RegisterComServer, RunsTheServersRegistrationBeforeReturning) {
    ComServerCopy server;
    ASSERT_TRUE(server.copied());
    RegisterComServer(server.dll());
    EXPECT_EQ(server.Calls(), "register\n");
}

// Regression: regsvr32 was not waited for, so after "unregister, pause 50 ms, register" the slow
// unregistration could finish last and leave the server unregistered.
TEST(RegisterComServer, ReregisteringEndsRegistered) {
    ComServerCopy server;
    ASSERT_TRUE(server.copied());
    UnregisterComServer(server.dll());
    Sleep(50);
    RegisterComServer(server.dll());
    EXPECT_EQ(server.Calls(), "unregister\nregister\n");
}

TEST(RegisterComServer, AMissingServerIsNoError) {
    ScratchFolder scratch(L"com-missing");
    RegisterComServer(scratch / L"absent.dll");
    UnregisterComServer(scratch / L"absent.dll");
    EXPECT_FALSE(IsFilePath(scratch / L"absent.dll"));
}

}  // namespace
