// One of the product's programs, as the demo payload ships it. It does nothing but record that it
// ran: one line, its own file name and its arguments, appended to "demo.log" beside itself. With
// the argument --stay, with QUILLO_DEMO_STAY set in its environment, or with a file of that name in
// the temporary folder (for a program the desktop shell starts, which gets the shell's environment,
// not the installer's), it then keeps running until it is ended, as a real program the installer
// has to end would.
//
// Only Win32 calls and the process heap: linked statically, the C++ library's strings would make
// each copy a quarter of a megabyte.
#include <windows.h>

#include <string_view>

namespace {

// A block of the process heap, freed when its owner goes.
template <typename T>
class HeapArray {
public:
    explicit HeapArray(size_t count)
        : data_(static_cast<T*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, count * sizeof(T)))),
          count_(data_ ? count : 0) {}
    ~HeapArray() {
        if (data_) HeapFree(GetProcessHeap(), 0, data_);
    }
    HeapArray(const HeapArray&) = delete;
    HeapArray& operator=(const HeapArray&) = delete;

    T* get() const { return data_; }
    size_t size() const { return count_; }

private:
    T* data_;
    size_t count_;
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The command line after the program's own name, as it was given (quotes included).
std::wstring_view ArgumentText() {
    std::wstring_view rest = GetCommandLineW();
    size_t i = 0;
    if (!rest.empty() && rest[0] == L'"') {
        const size_t closing = rest.find(L'"', 1);
        i = closing == std::wstring_view::npos ? rest.size() : closing + 1;
    }
    while (i < rest.size() && !IsBlank(rest[i])) ++i;
    rest.remove_prefix(i);
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
    return rest;
}

bool StayMarkerExists() {
    constexpr std::wstring_view kMarker = L"QUILLO_DEMO_STAY";
    HeapArray<wchar_t> path(MAX_PATH + kMarker.size() + 1);
    if (path.size() == 0) return false;
    const DWORD length = GetTempPathW(MAX_PATH, path.get());
    if (length == 0 || length >= MAX_PATH) return false;
    for (size_t i = 0; i < kMarker.size(); ++i) path.get()[length + i] = kMarker[i];
    return GetFileAttributesW(path.get()) != INVALID_FILE_ATTRIBUTES;
}

bool AskedToStay(std::wstring_view arguments) {
    if (GetEnvironmentVariableW(L"QUILLO_DEMO_STAY", nullptr, 0) > 0 || StayMarkerExists()) return true;
    constexpr std::wstring_view kStay = L"--stay";
    for (size_t at = arguments.find(kStay); at != std::wstring_view::npos; at = arguments.find(kStay, at + 1)) {
        const size_t end = at + kStay.size();
        if ((at == 0 || IsBlank(arguments[at - 1])) && (end == arguments.size() || IsBlank(arguments[end]))) return true;
    }
    return false;
}

// Appends the line whole: programs started together each get theirs in, one after another.
void AppendLine(const wchar_t* logPath, std::wstring_view name, std::wstring_view arguments) {
    const size_t length = name.size() + 1 + arguments.size() + 2;
    HeapArray<wchar_t> line(length);
    if (line.size() == 0) return;
    wchar_t* end = line.get();
    for (wchar_t c : name) *end++ = c;
    if (!arguments.empty()) {
        *end++ = L' ';
        for (wchar_t c : arguments) *end++ = c;
    }
    *end++ = L'\r';
    *end++ = L'\n';
    const int wide = static_cast<int>(end - line.get());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.get(), wide, nullptr, 0, nullptr, nullptr);
    HeapArray<char> utf8(bytes > 0 ? bytes : 1);
    if (utf8.size() == 0) return;
    WideCharToMultiByte(CP_UTF8, 0, line.get(), wide, utf8.get(), bytes, nullptr, nullptr);

    const HANDLE log = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    OVERLAPPED whole{};
    const bool locked = LockFileEx(log, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) != FALSE;
    SetFilePointer(log, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(log, utf8.get(), static_cast<DWORD>(bytes), &written, nullptr);
    if (locked) UnlockFileEx(log, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(log);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The program's own path, read with grow-and-retry; room is left for "demo.log" after it.
    constexpr std::wstring_view kLogName = L"demo.log";
    for (DWORD capacity = MAX_PATH;; capacity *= 2) {
        HeapArray<wchar_t> path(capacity + kLogName.size() + 1);
        if (path.size() == 0) return 1;
        const DWORD length = GetModuleFileNameW(nullptr, path.get(), capacity);
        if (length == 0) return 1;
        if (length >= capacity) continue;

        const std::wstring_view own(path.get(), length);
        const size_t slash = own.find_last_of(L"\\/");
        const size_t nameStart = slash == std::wstring_view::npos ? 0 : slash + 1;
        HeapArray<wchar_t> name(length - nameStart + 1);
        if (name.size() == 0) return 1;
        CopyMemory(name.get(), own.data() + nameStart, (length - nameStart) * sizeof(wchar_t));
        const std::wstring_view arguments = ArgumentText();

        // The log's path replaces the program's name in the same buffer.
        CopyMemory(path.get() + nameStart, kLogName.data(), kLogName.size() * sizeof(wchar_t));
        path.get()[nameStart + kLogName.size()] = L'\0';
        AppendLine(path.get(), std::wstring_view(name.get(), length - nameStart), arguments);

        if (AskedToStay(arguments)) {
            for (;;) Sleep(INFINITE);
        }
        return 0;
    }
}
