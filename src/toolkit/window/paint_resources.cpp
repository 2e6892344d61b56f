/*
 * Keeps one window's fonts, images, default attribute lists and styles at the window's scale, with
 * process-wide "shared" declarations as a fallback for every window. Fonts are declared first;
 * their handles are made lazily at the current scale on first use, and a scale change drops every
 * handle and cached image so they are made again. Text is measured in a private memory DC with the
 * requested font selected. Images are looked up by name, resource type and mask, read from the
 * program's resources or from the skin (trying scaled variants), decoded and cached under that
 * key, failures included.
 */
#include "toolkit/window/paint_resources.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <variant>

#include "toolkit/archive/skin_resources.h"
#include "toolkit/image/image_description.h"
#include "toolkit/window/message_failure.h"

namespace SkinUI {
namespace {

// Images and font files are larger than layouts; this bounds what one skin file may hold.
constexpr std::uint64_t kMaxSkinBinaryBytes = 32 * 1024 * 1024;

// Declarations made with "shared" "true": every window sees them.
struct SharedDeclarations {
    // Looked up by id when a window has none of its own; the window then keeps a copy.
    std::map<int, FontDeclaration> fonts;
    std::optional<FontDeclaration> defaultFont;
    std::map<std::wstring, std::wstring, std::less<>> defaultLists;
    std::map<std::wstring, std::wstring, std::less<>> styles;
};

SharedDeclarations& Shared() {
    static SharedDeclarations shared;
    return shared;
}

// The bytes read, or nothing when the read failed.
std::optional<std::vector<std::uint8_t>> BytesOf(EntryBytes bytes) {
    // Any other alternative of EntryBytes, a failed read, becomes nothing.
    if (auto* data = std::get_if<std::vector<std::uint8_t>>(&bytes)) return std::move(*data);
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ReadModuleResource(const std::wstring& name, const std::wstring& type) {
    return BytesOf(SkinResources::Get().ReadProgramResource(name.c_str(), type.c_str(), kMaxSkinBinaryBytes));
}

std::optional<std::vector<std::uint8_t>> ReadSkinBinary(const std::wstring& name) {
    return BytesOf(SkinResources::Get().ReadFile(name, kMaxSkinBinaryBytes));
}

// A number no window's images have had before, in any window of the process.
std::uint64_t NewImageSet() {
    static std::atomic<std::uint64_t> last{0};
    // Pre-increment starts the numbers at 1, and the atomic keeps two windows from ever getting
    // the same one.
    return ++last;
}

}  // namespace

// The memory DC is only used to measure text and read font metrics.
WindowPaintResources::WindowPaintResources() : imageSet_(NewImageSet()), measureDc_(CreateCompatibleDC(nullptr)) {}

bool WindowPaintResources::SetScalePercent(int scale) {
    if (scale <= 0 || scale == scale_) return false;
    scale_ = scale;
    // Fonts are made at the scale; the cached images carry the scale in their names.
    for (auto& [id, font] : fonts_) font.font.reset();
    if (defaultFont_) defaultFont_->font.reset();
    // Failed lookups are cleared too, so they are tried again at the new scale.
    images_.clear();
    imageSet_ = NewImageSet();
    return true;
}

void WindowPaintResources::AddFont(int id, const FontDeclaration& font, bool shared) {
    // Negative ids are ignored here and rejected by FindFont, so they always fall back to the
    // default font.
    if (id < 0) return;
    if (shared) {
        // A window that already copied this id keeps its own copy.
        Shared().fonts[id] = font;
        return;
    }
    LoadedFont& entry = fonts_[id];
    entry.declared = font;
    // Redeclaring an id drops its handle, so the next lookup builds it from the new declaration.
    entry.font.reset();
}

void WindowPaintResources::SetDefaultFont(const FontDeclaration& font, bool shared) {
    if (shared) Shared().defaultFont = font;
    // The shared default also becomes this window's default, with its handle made on first use.
    defaultFont_.emplace();
    defaultFont_->declared = font;
}

void WindowPaintResources::CreateFontHandle(LoadedFont& font) const {
    LOGFONTW lf{};
    // A face of LF_FACESIZE characters or more is left out, so the system picks a face; a shorter
    // one ends in the zero the structure already holds.
    if (font.declared.face.size() < LF_FACESIZE) {
        std::copy(font.declared.face.begin(), font.declared.face.end(), lf.lfFaceName);
    }
    // A negative height asks for a font whose character height, not cell height, matches the
    // scaled size.
    lf.lfHeight = -ScaleValue(font.declared.size, scale_);
    lf.lfWeight = font.declared.bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = font.declared.underline;
    lf.lfItalic = font.declared.italic;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    font.font.reset(CreateFontIndirectW(&lf));
    TEXTMETRICW metrics{};
    const SelectedObject selected(measureDc_.get(), font.font.get());
    // The height falls back to the declared size when the metrics cannot be read.
    font.height = GetTextMetricsW(measureDc_.get(), &metrics) ? metrics.tmHeight : font.declared.size;
}

WindowPaintResources::LoadedFont* WindowPaintResources::FindFont(int id) {
    if (id < 0) return nullptr;
    auto found = fonts_.find(id);
    if (found == fonts_.end()) {
        const auto shared = Shared().fonts.find(id);
        if (shared == Shared().fonts.end()) return nullptr;
        // The shared declaration is copied in with no handle and zero height; the next line makes
        // both.
        found = fonts_.emplace(id, LoadedFont{shared->second, {}, 0}).first;
    }
    if (!found->second.font) CreateFontHandle(found->second);
    return &found->second;
}

WindowPaintResources::LoadedFont& WindowPaintResources::DefaultFont() {
    // Resolved once per window: the shared default if declared, otherwise the stock GUI font's
    // face with the rest of the declaration left as constructed.
    if (!defaultFont_) {
        defaultFont_.emplace();
        if (Shared().defaultFont) {
            defaultFont_->declared = *Shared().defaultFont;
        } else {
            LOGFONTW system{};
            GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(system), &system);
            defaultFont_->declared.face = system.lfFaceName;
        }
    }
    if (!defaultFont_->font) CreateFontHandle(*defaultFont_);
    return *defaultFont_;
}

HFONT WindowPaintResources::FontFor(int id) {
    LoadedFont* font = FindFont(id);
    // Unknown or negative ids get the default font.
    return static_cast<HFONT>((font != nullptr ? *font : DefaultFont()).font.get());
}

int WindowPaintResources::FontHeight(int id) {
    LoadedFont* font = FindFont(id);
    return (font != nullptr ? *font : DefaultFont()).height;
}

Size WindowPaintResources::MeasureText(std::wstring_view text, int font, unsigned style, int maxWidth) {
    if (text.empty()) return {};
    const SelectedObject selected(measureDc_.get(), FontFor(font));
    // With no width given the bound is 9999; DT_CALCRECT only measures, resizing rc to the text.
    RECT rc{0, 0, maxWidth > 0 ? maxWidth : 9999, 9999};
    ::DrawTextW(measureDc_.get(), text.data(), static_cast<int>(text.size()), &rc, style | DT_CALCRECT);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

std::vector<int> WindowPaintResources::CharacterOffsets(std::wstring_view text, int font) {
    // Each offset is the extent from the text's start to the end of that character; zeros stay if
    // the call fails.
    std::vector<int> offsets(text.size(), 0);
    if (text.empty()) return offsets;
    const SelectedObject selected(measureDc_.get(), FontFor(font));
    SIZE total{};
    GetTextExtentExPointW(measureDc_.get(), text.data(), static_cast<int>(text.size()), 0, nullptr, offsets.data(), &total);
    return offsets;
}

void WindowPaintResources::AddDefaultAttributeList(const std::wstring& elementName, const std::wstring& list, bool shared) {
    (shared ? Shared().defaultLists : defaultLists_)[elementName] = list;
}

const std::wstring* WindowPaintResources::GetDefaultAttributeList(const std::wstring& elementName) const {
    if (const auto found = defaultLists_.find(elementName); found != defaultLists_.end()) return &found->second;
    if (const auto found = Shared().defaultLists.find(elementName); found != Shared().defaultLists.end()) {
        return &found->second;
    }
    return nullptr;
}

void WindowPaintResources::AddStyle(const std::wstring& name, const std::wstring& list, bool shared) {
    (shared ? Shared().styles : styles_)[name] = list;
}

const std::wstring* WindowPaintResources::FindStyle(std::wstring_view name) const {
    if (name.empty()) return nullptr;
    // The maps compare with std::less<>, so a string_view looks up without building a string.
    if (const auto found = styles_.find(name); found != styles_.end()) return &found->second;
    if (const auto found = Shared().styles.find(name); found != Shared().styles.end()) return &found->second;
    return nullptr;
}

void WindowPaintResources::PreloadImage(const std::wstring& name, const std::wstring& resourceType, std::uint32_t mask) {
    // Fills the cache ahead of the first paint; the result is not needed.
    FindImage(name, resourceType, mask);
}

bool WindowPaintResources::AddFontFile(const std::wstring& fileName) {
    const auto bytes = ReadSkinBinary(fileName);
    if (!bytes) return false;
    DWORD installed = 0;
    UniqueFontResource font(AddFontMemResourceEx(const_cast<std::uint8_t*>(bytes->data()), static_cast<DWORD>(bytes->size()),
                                                 nullptr, &installed));
    if (!font) return false;
    // Kept here so the font stays installed for as long as these resources.
    fontFiles_.push_back(std::move(font));
    return true;
}

const DecodedImage* WindowPaintResources::FindImage(const std::wstring& name, const std::wstring& resourceType,
                                               std::uint32_t mask) {
    if (name.empty()) return nullptr;
    // For example "bg.png" with no resource type and mask 0 gives "bg.png\n\n0"; each mask of one
    // image is cached apart.
    const std::wstring key = name + L'\n' + resourceType + L'\n' + std::to_wstring(mask);
    // A cached empty entry means an earlier read or decode failed, and it is not tried again.
    if (const auto found = images_.find(key); found != images_.end()) return found->second ? &*found->second : nullptr;

    // The index's path for the name, or the name itself when the index has none.
    const std::wstring path = SkinResources::Get().Index().FindImagePath(name).value_or(name);
    std::optional<std::vector<std::uint8_t>> bytes;
    // Program resources count as made for 100 percent.
    int madeFor = 100;
    if (!resourceType.empty()) {
        bytes = ReadModuleResource(path, resourceType);
    } else {
        // The image made for the window's scale when the skin has one, else the nearest the
        // drawing scales best.
        for (const int scale : ImageScalesToTry(scale_)) {
            bytes = ReadSkinBinary(ScaledImageName(path, scale));
            if (bytes) {
                madeFor = scale;
                break;
            }
        }
    }
    std::optional<DecodedImage> image;
    try {
        if (bytes) image = DecodeImage(*bytes, mask);
    } catch (const std::bad_alloc&) {
        // Not drawn this time; not remembered either, so a later paint with memory to spare
        // tries again.
        LogToolkitFailure("no memory to decode an image");
        return nullptr;
    }
    // Records the scale the bytes were made for, so drawing can scale from it.
    if (image) image->scalePercent = madeFor;
    // A failed read or decode is cached as empty until a scale change clears the cache.
    const auto inserted = images_.emplace(key, std::move(image)).first;
    return inserted->second ? &*inserted->second : nullptr;
}

}  // namespace SkinUI
