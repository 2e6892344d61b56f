// Image attributes of a skin: a description and a modifier (separated by a NUL), at the display
// scales the toolkit draws at.
#include "fuzz_input.h"
#include "toolkit/image/image_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::wstring> pieces = SplitAtNul(WideFromFuzzBytes(data, size));
    const std::wstring& text = pieces[0];
    const std::wstring modifier = pieces.size() > 1 ? pieces[1] : std::wstring();
    for (int scale : {100, 125, 150, 200}) {
        const SkinUI::ImageDescription description = SkinUI::ParseImageDescription(text, modifier, scale);
        (void)SkinUI::ScaledImageName(description.name, scale);
    }
    return 0;
}
