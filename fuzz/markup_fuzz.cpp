// Layout files and resource indexes as the skin archive may hold them: any bytes, read as UTF-8
// or UTF-16, then every element and attribute of what loaded walked once.
#include <span>

#include "toolkit/markup/markup_reader.h"
#include "toolkit/markup/text_decoding.h"

namespace {

void Walk(const SkinUI::MarkupNode& first, std::size_t depth) {
    if (depth > SkinUI::MarkupReader::kMaxNestingDepth + 1) __builtin_trap();
    for (SkinUI::MarkupNode node = first; node.IsValid(); node = node.NextSibling()) {
        if (node.AttributeCount() > SkinUI::MarkupReader::kMaxIndexedAttributes) __builtin_trap();
        for (std::size_t i = 0; i < node.AttributeCount(); ++i) {
            (void)node.Attribute(node.AttributeName(i));
            (void)node.AttributeValue(i);
        }
        (void)node.Text();
        Walk(node.FirstChild(), depth + 1);
    }
}

void Read(const std::wstring& text) {
    SkinUI::MarkupReader reader;
    if (reader.Load(text)) {
        Walk(reader.Root(), 1);
    } else if (reader.Error().message.size() > SkinUI::MarkupReader::kMaxErrorMessage ||
               reader.Error().context.size() > SkinUI::MarkupReader::kMaxErrorContext) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Read(SkinUI::DecodeUtf8(bytes));
    if (const auto wide = SkinUI::TryDecodeUtf16(bytes)) Read(*wide);
    return 0;
}
