#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/layout/geometry.h"
#include "toolkit/platform/gdi_owners.h"
#include "toolkit/render/decoded_image.h"
#include "toolkit/render/gdi_surface.h"

namespace SkinUI {

// A font declared by a layout ("Font"), at 100 % scale.
struct FontDeclaration {
    std::wstring face;
    int size = 12;
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

// What one window paints with: the fonts, images, default attribute lists and styles its layouts
// declare (a declaration marked shared is seen by every window), the font files they import, and
// the measuring of text, all at the window's display scale.
class WindowPaintResources : public SurfaceResources {
public:
    WindowPaintResources();
    WindowPaintResources(const WindowPaintResources&) = delete;
    WindowPaintResources& operator=(const WindowPaintResources&) = delete;

    int ScalePercent() const override { return scale_; }
    // Fonts are made again and images read again at the new scale; false when nothing changed.
    bool SetScalePercent(int scale);

    void AddFont(int id, const FontDeclaration& font, bool shared);
    void SetDefaultFont(const FontDeclaration& font, bool shared);
    void AddDefaultAttributeList(const std::wstring& elementName, const std::wstring& list, bool shared);
    const std::wstring* GetDefaultAttributeList(const std::wstring& elementName) const;
    void AddStyle(const std::wstring& name, const std::wstring& list, bool shared);
    const std::wstring* FindStyle(std::wstring_view name) const;
    void PreloadImage(const std::wstring& name, const std::wstring& resourceType, std::uint32_t mask);
    bool AddFontFile(const std::wstring& fileName);

    Size MeasureText(std::wstring_view text, int font, unsigned style, int maxWidth);
    int FontHeight(int font);
    // The width of the text up to and including each character.
    std::vector<int> CharacterOffsets(std::wstring_view text, int font);

    // SurfaceResources.
    const DecodedImage* FindImage(const std::wstring& name, const std::wstring& resourceType, std::uint32_t mask) override;
    HFONT FontFor(int id) override;
    std::uint64_t ImageSet() const override { return imageSet_; }

private:
    struct LoadedFont {
        FontDeclaration declared;
        UniqueGdiObject font;
        int height = 0;
    };
    LoadedFont* FindFont(int id);
    LoadedFont& DefaultFont();
    void CreateFontHandle(LoadedFont& font) const;

    int scale_ = 100;
    std::map<int, LoadedFont> fonts_;
    std::optional<LoadedFont> defaultFont_;
    std::map<std::wstring, std::optional<DecodedImage>> images_;
    std::uint64_t imageSet_;
    std::map<std::wstring, std::wstring, std::less<>> defaultLists_;
    std::map<std::wstring, std::wstring, std::less<>> styles_;
    std::vector<UniqueFontResource> fontFiles_;
    UniqueMemoryDc measureDc_;
};

}  // namespace SkinUI
