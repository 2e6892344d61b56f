// Attribute values as layouts spell them: default attribute lists and every typed value.
#include "fuzz_input.h"
#include "toolkit/attributes/attribute_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text = WideFromFuzzBytes(data, size);
    for (const auto& pair : SkinUI::ParseAttributeList(text)) (void)pair;
    (void)SkinUI::TryParseInt(text);
    (void)SkinUI::TryParseQuad(text);
    (void)SkinUI::TryParseSize(text);
    (void)SkinUI::TryParseFractions(text);
    (void)SkinUI::TryParseColor(text);
    return 0;
}
