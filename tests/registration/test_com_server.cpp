// A stand-in COM server for the registration tests: registering and unregistering only record
// the call, one line each, in "<this DLL's path>.calls". Unregistering takes a while, as a real
// server's may, so a registration that did not wait for it would record its line first.
#include <windows.h>

namespace {

HINSTANCE module_instance = nullptr;

void RecordCall(const char* line) {
    wchar_t path[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameW(module_instance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    lstrcpyW(path + length, L".calls");
    const HANDLE calls = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (calls == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(calls, line, lstrlenA(line), &written, nullptr);
    CloseHandle(calls);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) module_instance = instance;
    return TRUE;
}

extern "C" HRESULT WINAPI DllRegisterServer() {
    RecordCall("register\n");
    return S_OK;
}

extern "C" HRESULT WINAPI DllUnregisterServer() {
    Sleep(300);
    RecordCall("unregister\n");
    return S_OK;
}
