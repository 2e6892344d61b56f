// Archive item names of any shape: whatever the check lets through stays below the output folder.
#include "fuzz_input.h"
#include "payload/item_path.h"

namespace {

bool StaysInside(const std::wstring& path) {
    if (path.empty() || path.front() == L'\\') return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(L'\\', start);
        const std::wstring component = path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (component.empty() || component == L"." || component == L".." || component.back() == L'.' ||
            component.back() == L' ') {
            return false;
        }
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return path.find_first_of(L":/\xF05C") == std::wstring::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto safe = TryMakeSafeItemPath(WideFromFuzzBytes(data, size));
    if (!safe) return 0;
    if (!StaysInside(*safe)) __builtin_trap();
    // The safe form is its own safe form.
    const auto again = TryMakeSafeItemPath(*safe);
    if (!again || *again != *safe) __builtin_trap();
    return 0;
}
