#include "toolkit/image/derived_descriptions.h"

#include <algorithm>
#include <cstdint>

namespace SkinUI {
namespace {

std::wstring Quad(std::wstring_view key, const Rect& r, int scalePercent) {
    return std::wstring(key) + L"='" + std::to_wstring(UnscaleValue(r.left, scalePercent)) + L"," +
           std::to_wstring(UnscaleValue(r.top, scalePercent)) + L"," + std::to_wstring(UnscaleValue(r.right, scalePercent)) +
           L"," + std::to_wstring(UnscaleValue(r.bottom, scalePercent)) + L"'";
}

int Proportion(std::int64_t part, std::int64_t whole, std::int64_t span) {
    return static_cast<int>(part * whole / span);
}

}  // namespace

Rect ProgressFilledPart(ProgressRange range, bool horizontal, Size control) {
    if (range.minimum >= range.maximum) range.maximum = range.minimum + 1;
    const int value = std::clamp(range.value, range.minimum, range.maximum);
    const std::int64_t span = static_cast<std::int64_t>(range.maximum) - range.minimum;
    if (horizontal) {
        const int width = Proportion(static_cast<std::int64_t>(value) - range.minimum, control.cx, span);
        return {0, 0, width, control.cy};
    }
    const int offset = Proportion(static_cast<std::int64_t>(range.maximum) - value, control.cy, span);
    return {0, offset, control.cx, control.cy};
}

std::wstring ProgressForeModifier(const Rect& filled, bool stretch, int scalePercent) {
    std::wstring modifier = Quad(L"dest", filled, scalePercent);
    if (!stretch) modifier += L" " + Quad(L"source", filled, scalePercent);
    return modifier;
}

std::wstring StripPartDescription(std::wstring_view name, std::wstring_view resourceType, const Rect& dest, int index,
                                  int count, Size imageSize, int scalePercent) {
    const int partWidth = count > 0 ? imageSize.cx / count : 0;
    const Rect source{partWidth * index, 0, partWidth * (index + 1), imageSize.cy};
    return L"res='" + std::wstring(name) + L"' restype='" + std::wstring(resourceType) + L"' " +
           Quad(L"dest", dest, scalePercent) + L" " + Quad(L"source", source, scalePercent);
}

}  // namespace SkinUI
