// Image attributes of a skin (several separated by a NUL), looked up at the display scales the
// toolkit draws at.
#include "fuzz_input.h"
#include "toolkit/image/image_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::wstring& text : SplitAtNul(WideFromFuzzBytes(data, size))) {
        const SkinUI::ImageDescription description = SkinUI::ParseImageDescription(text);
        for (int scale : {100, 125, 150, 200}) (void)SkinUI::ScaledImageName(description.name, scale);
    }
    return 0;
}
