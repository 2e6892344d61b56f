// Command-line arguments, as the installer splits them, in any number and shape.
#include "fuzz_input.h"
#include "shell/command_line_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CommandLineArgs args;
    for (const std::wstring& argument : SplitAtNul(WideFromFuzzBytes(data, size))) args.AddArgument(argument);
    const LaunchOptions options = ReadLaunchOptions(args);
    // A folder can only come from an argument that carried a "dir" key.
    if (!options.silentParentFolder.empty() && !args.Has(L"dir") && !args.Has(L"/dir")) __builtin_trap();
    return 0;
}
