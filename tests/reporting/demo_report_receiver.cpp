// For make demo: runs an installer built with the loopback statistics address against a
// statistics service of its own on 127.0.0.1, then prints the report as it arrived and as the
// service reads it once deciphered. Exits with the installer's exit code.
// usage: demo_report_receiver.exe <setup_loopback.exe> [installer arguments...]

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/ansi_text.h"
#include "reporting/cipher_keys.h"
#include "reporting/string_cipher.h"
#include "statistics_receiver.h"

namespace {

// The report's fields in the order the installer writes them; the rest are sent as "0".
const char* const kFieldNames[] = {"version", "channel", "system"};

void PrintReport(const std::string& request) {
    const ReceivedRequest parts = SplitRequest(request);
    std::printf("-- as received\n  %s\n  body: %s\n", parts.requestLine.c_str(), parts.body.c_str());
    const std::string ciphertext = parts.body.starts_with("data=") ? parts.body.substr(5) : parts.body;
    const std::string plain = DecryptString(kKeyPairA, ciphertext);
    std::printf("-- deciphered with key pair A\n  %s\n", plain.empty() ? "(does not decipher)" : plain.c_str());
    std::size_t start = 0;
    for (int field = 0; start <= plain.size() && !plain.empty(); ++field) {
        const std::size_t end = std::min(plain.find('|', start), plain.size());
        const std::string value = plain.substr(start, end - start);
        if (field < static_cast<int>(std::size(kFieldNames))) std::printf("  %-8s %s\n", kFieldNames[field], value.c_str());
        start = end + 1;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: demo_report_receiver.exe <setup_loopback.exe> [arguments...]\n");
        return 2;
    }
    const StatisticsReceiver receiver(StatisticsReceiver::Behaviour::Answer200);
    if (!receiver.listening()) {
        std::fprintf(stderr, "demo_report_receiver: cannot listen on 127.0.0.1\n");
        return 2;
    }
    SetEnvironmentVariableW(L"QUILLO_TEST_STATS_PORT", std::to_wstring(receiver.port()).c_str());
    std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
    for (int i = 2; i < argc; ++i) commandLine += L" \"" + std::wstring(argv[i]) + L"\"";
    std::fflush(stdout);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "demo_report_receiver: cannot start the installer (%lu)\n", GetLastError());
        return 2;
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeProcess(info.hProcess, &exitCode);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);

    std::printf("\n== The statistics report, received on %s\n", receiver.url().c_str());
    const std::string request = receiver.request();
    if (request.empty()) {
        std::printf("  (no report arrived)\n");
    } else {
        PrintReport(request);
    }
    std::printf("exit code: %lu\n", exitCode);
    return static_cast<int>(exitCode);
}
