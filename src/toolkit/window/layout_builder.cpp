/*
 * Builds controls from layout markup. Load reads the markup from a program resource, an inline
 * string or a skin file. Build applies a Window root's attributes and declarations to the paint
 * manager, then builds the root's children through BuildSiblings. BuildSiblings makes each element
 * with BuildElement and places it with Place, recursing into children. For each Include element it
 * runs a nested LayoutBuilder that has a deeper include depth and shares the include budget.
 * Configure must run before Build; BuildFromXml keeps one top-level control, while BuildInto adds
 * the controls to an existing parent.
 */
#include "toolkit/window/layout_builder.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/archive/skin_resources.h"
#include "toolkit/attributes/attribute_values.h"
#include "toolkit/controls/container.h"
#include "toolkit/window/control_factory.h"
#include "toolkit/window/message_failure.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {
namespace {

// Layouts including layouts: deeper than this is a loop in the skin.
constexpr int kMaxIncludeDepth = 4;
// Upper bound on one Include's count attribute; the parsed count is clamped to 0..100.
constexpr int kMaxIncludeCount = 100;
// All includes of one build together, so repeat counts cannot multiply through the levels.
constexpr int kMaxIncludedLayouts = 256;

// These elements declare resources rather than controls and are skipped among a Window's children.
bool IsDeclaration(std::wstring_view name) {
    return name == L"Image" || name == L"Font" || name == L"Default" || name == L"Style" || name == L"Import";
}

// Accepts ASCII digits only, with no sign; an empty string is not a number.
bool IsNumber(std::wstring_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Attribute names match without regard to case, and the first match wins.
std::wstring AttributeOr(const MarkupNode& node, std::wstring_view name, std::wstring_view fallback) {
    for (std::size_t i = 0; i < node.AttributeCount(); ++i) {
        if (EqualsNoCase(node.AttributeName(i), name)) return node.AttributeValue(i);
    }
    return std::wstring(fallback);
}

bool BoolAttribute(const MarkupNode& node, std::wstring_view name) { return IsTrue(AttributeOr(node, name, L"")); }

// Hands a built control to its parent, or without one to the top-level controls; where it went,
// or null when it was dropped.
CControlUI* Place(std::unique_ptr<CControlUI> control, CControlUI* parent,
                  std::vector<std::unique_ptr<CControlUI>>& unparented) {
    // A null control is an element that could not be made; nothing is placed.
    if (control == nullptr) return nullptr;
    CControlUI* placed = control.get();
    if (parent == nullptr) {
        unparented.push_back(std::move(control));
        return placed;
    }
    auto* container = dynamic_cast<CContainerUI*>(parent);
    // Only containers hold children; the element is dropped.
    if (container == nullptr || !container->AddChild(std::move(control))) return nullptr;
    return placed;
}

}  // namespace

bool LayoutBuilder::Load(std::wstring_view layout, const wchar_t* resourceType) {
    // An empty resource type counts as no type.
    const bool typed = resourceType != nullptr && *resourceType != L'\0';
    if (typed) {
        const std::wstring name(layout);
        // Example: "130" becomes MAKEINTRESOURCEW(130), while "70000" exceeds 0xFFFF and, like any
        // non-numeric name, is looked up by its text.
        const std::optional<int> id = IsNumber(layout) ? TryParseInt(layout) : std::nullopt;
        const wchar_t* resource = id && *id <= 0xFFFF ? MAKEINTRESOURCEW(*id) : name.c_str();
        return LoadProgramMarkup(reader_, resource, resourceType);
    }
    // Text that starts with '<' is markup itself. Otherwise the skin index may map the name to a
    // path, and an unmapped name is used as the path directly.
    if (!layout.empty() && layout.front() == L'<') return reader_.Load(layout);
    const std::optional<std::wstring> mapped = SkinResources::Get().Index().FindLayoutPath(layout);
    return LoadSkinMarkup(reader_, mapped ? std::wstring_view(*mapped) : layout);
}

void LayoutBuilder::Configure(const wchar_t* resourceType, IDialogBuilderCallback* callback, CPaintManagerUI* manager) {
    callback_ = callback;
    manager_ = manager;
    resourceType_ = resourceType;
    // Only a top-level builder creates a budget. A nested builder gets its parent's pointer before
    // Configure, so every level draws from one counter.
    if (includeBudget_ == nullptr) {
        ownIncludeBudget_ = kMaxIncludedLayouts;
        includeBudget_ = &ownIncludeBudget_;
    }
}

std::unique_ptr<CControlUI> LayoutBuilder::BuildFromXml(std::wstring_view layout, const wchar_t* resourceType,
                                                        IDialogBuilderCallback* callback, CPaintManagerUI* manager) {
    Configure(resourceType, callback, manager);
    Unparented built;
    Build(layout, nullptr, built);
    if (built.empty()) return nullptr;
    // Any extra top-level controls are destroyed along with `built` when this returns.
    if (built.size() > 1) LogToolkitFailure("a layout has more than one top-level element; only the first is kept");
    return std::move(built.front());
}

CControlUI* LayoutBuilder::BuildInto(std::wstring_view layout, const wchar_t* resourceType,
                                     IDialogBuilderCallback* callback, CPaintManagerUI* manager, CControlUI& parent) {
    Configure(resourceType, callback, manager);
    Unparented none;
    // Returns the first control placed into `parent`, or null when loading fails or nothing was
    // placed.
    return Build(layout, &parent, none);
}

CControlUI* LayoutBuilder::Build(std::wstring_view layout, CControlUI* parent, Unparented& unparented) {
    if (!Load(layout, resourceType_)) return nullptr;
    const MarkupNode root = reader_.Root();
    // A root that is not a Window is built as the first of its siblings, and declarations among
    // them are not skipped.
    if (!EqualsNoCase(root.Name(), L"Window")) return BuildSiblings(root, parent, false, unparented);
    if (manager_ != nullptr) {
        // Only a window's own layout configures the window; a page built into it does not.
        if (manager_->GetPaintWindow() != nullptr && parent == nullptr) {
            for (std::size_t i = 0; i < root.AttributeCount(); ++i) {
                ApplyWindowAttribute(*manager_, root.AttributeName(i), root.AttributeValue(i));
            }
        }
        // Declarations are applied for every Window layout built with a manager, including pages
        // and included layouts.
        ApplyDeclarations(root, manager_->Painting());
    }
    return BuildSiblings(root.FirstChild(), parent, true, unparented);
}

void LayoutBuilder::ApplyDeclarations(const MarkupNode& root, WindowPaintResources& painting) {
    for (MarkupNode node = root.FirstChild(); node.IsValid(); node = node.NextSibling()) {
        const std::wstring& name = node.Name();
        const bool shared = BoolAttribute(node, L"shared");
        if (name == L"Image") {
            const std::wstring image = AttributeOr(node, L"name", L"");
            if (image.empty()) continue;
            // A missing or unparseable mask becomes 0.
            const std::uint32_t mask = TryParseColor(AttributeOr(node, L"mask", L"")).value_or(0);
            // Images are kept per window whether or not their declaration is shared.
            painting.PreloadImage(image, AttributeOr(node, L"restype", L""), mask);
        } else if (name == L"Font") {
            // A font with no id, or with a negative one, is skipped. Its size defaults to 12 when
            // absent or unparseable.
            const int id = TryParseInt(AttributeOr(node, L"id", L"-1")).value_or(-1);
            if (id < 0) continue;
            FontDeclaration font;
            font.face = AttributeOr(node, L"name", L"");
            font.size = TryParseInt(AttributeOr(node, L"size", L"12")).value_or(12);
            font.bold = BoolAttribute(node, L"bold");
            font.underline = BoolAttribute(node, L"underline");
            font.italic = BoolAttribute(node, L"italic");
            painting.AddFont(id, font, shared);
            if (BoolAttribute(node, L"default")) painting.SetDefaultFont(font, shared);
        } else if (name == L"Default") {
            const std::wstring element = AttributeOr(node, L"name", L"");
            if (!element.empty()) painting.AddDefaultAttributeList(element, AttributeOr(node, L"value", L""), shared);
        } else if (name == L"Style") {
            const std::wstring style = AttributeOr(node, L"name", L"");
            if (!style.empty()) painting.AddStyle(style, AttributeOr(node, L"value", L""), shared);
        } else if (name == L"Import") {
            const std::wstring file = AttributeOr(node, L"fontfile", L"");
            if (!file.empty()) painting.AddFontFile(file);
        }
    }
}

CControlUI* LayoutBuilder::BuildSiblings(const MarkupNode& first, CControlUI* parent, bool skipDeclarations,
                                         Unparented& unparented) {
    CControlUI* firstPlaced = nullptr;
    for (MarkupNode node = first; node.IsValid(); node = node.NextSibling()) {
        if (skipDeclarations && IsDeclaration(node.Name())) continue;
        CControlUI* placed = nullptr;
        if (node.Name() == L"Include") {
            // Includes beyond the depth limit are skipped without a log entry.
            if (includeDepth_ >= kMaxIncludeDepth) continue;
            const std::wstring source = AttributeOr(node, L"source", L"");
            const int count = std::clamp(TryParseInt(AttributeOr(node, L"count", L"1")).value_or(1), 0, kMaxIncludeCount);
            // Each repeat consumes one unit of the shared budget. For example, count 100 nested
            // two levels deep would mean 10000 builds, but the 256 budget stops them well before
            // that.
            for (int i = 0; i < count && !source.empty() && *includeBudget_ > 0; ++i) {
                --*includeBudget_;
                LayoutBuilder included;
                included.includeDepth_ = includeDepth_ + 1;
                included.includeBudget_ = includeBudget_;
                included.Configure(resourceType_, callback_, manager_);
                // The included layout places its controls into the same parent or unparented list.
                // `placed` keeps the first repeat's first control.
                CControlUI* control = included.Build(source, parent, unparented);
                if (placed == nullptr) placed = control;
            }
        } else {
            placed = Place(BuildElement(node, parent), parent, unparented);
        }
        if (firstPlaced == nullptr) firstPlaced = placed;
    }
    return firstPlaced;
}

std::unique_ptr<CControlUI> LayoutBuilder::BuildElement(const MarkupNode& node, CControlUI* parent) {
    std::unique_ptr<CControlUI> control = CreateControl(node.Name());
    // The callback is asked only for names the toolkit does not know.
    if (!control && callback_ != nullptr) control = callback_->CreateCustomControl(node.Name());
    if (!control) return nullptr;

    if (node.HasChildren()) {
        // Children are built and added first, so they are already in place when the parent's
        // attributes are applied.
        Unparented none;  // the children all go to the control
        BuildSiblings(node.FirstChild(), control.get(), false, none);
    }

    // Attributes are set before the control joins its parent, so a control added to a live
    // window is complete when its initialisation runs.
    if (manager_ != nullptr) {
        control->SetManager(manager_, parent, false);
        // Defaults from a Default declaration for this element are applied before the node's own
        // attributes, so the node's attributes override them.
        if (const std::wstring* defaults = manager_->Painting().GetDefaultAttributeList(node.Name())) {
            const std::wstring list = *defaults;
            control->ApplyAttributeList(list);
        }
    }
    for (std::size_t i = 0; i < node.AttributeCount(); ++i) {
        control->ApplyAttribute(node.AttributeName(i), node.AttributeValue(i));
    }
    return control;
}

void ApplyWindowAttribute(CPaintManagerUI& manager, std::wstring_view name, std::wstring_view value) {
    WindowAttributes& window = manager.Attributes();
    if (EqualsNoCase(name, L"size")) {
        const std::optional<Size> size = TryParseSize(value);
        // A negative or unparseable size is ignored. initSize keeps the size as written, and the
        // window is resized by ScaleValue at the manager's ScalePercent.
        if (!size || size->cx < 0 || size->cy < 0) return;
        window.initSize = *size;
        const int scale = manager.ScalePercent();
        SetWindowPos(manager.GetPaintWindow(), nullptr, 0, 0, ScaleValue(size->cx, scale), ScaleValue(size->cy, scale),
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    } else if (EqualsNoCase(name, L"sizebox")) {
        if (const auto box = TryParseQuad(value)) window.sizeBox = *box;
    } else if (EqualsNoCase(name, L"caption")) {
        if (const auto caption = TryParseQuad(value)) window.caption = *caption;
    } else if (EqualsNoCase(name, L"roundcorner")) {
        if (const auto round = TryParseSize(value)) window.roundCorner = *round;
    } else if (EqualsNoCase(name, L"mininfo")) {
        if (const auto info = TryParseSize(value)) window.minInfo = *info;
    } else if (EqualsNoCase(name, L"maxinfo")) {
        if (const auto info = TryParseSize(value)) window.maxInfo = *info;
    } else if (EqualsNoCase(name, L"defaultfontcolor")) {
        AssignColor(window.defaultFontColor, value);
    } else if (EqualsNoCase(name, L"disabledfontcolor")) {
        AssignColor(window.disabledFontColor, value);
    } else if (EqualsNoCase(name, L"linkfontcolor")) {
        AssignColor(window.linkFontColor, value);
    } else if (EqualsNoCase(name, L"linkhoverfontcolor")) {
        AssignColor(window.linkHoverFontColor, value);
    } else if (EqualsNoCase(name, L"selectedcolor")) {
        AssignColor(window.selectedColor, value);
    } else if (name == L"layeredopacity" || name == L"layered" || name == L"bktrans") {
        window.stored[std::wstring(name)] = value;
    } else {
        static constexpr std::wstring_view kStoredNoCase[] = {
            L"showdirty",   L"opacity",        L"alpha",          L"shadowsize",     L"shadowsharpness",
            L"shadowdarkness", L"shadowposition", L"shadowcolor", L"shadowcorner",   L"shadowimage",
            L"showshadow",  L"gdiplustext",    L"textrenderinghint", L"tooltiphovertime"};
        for (const std::wstring_view stored : kStoredNoCase) {
            // The remaining names match without regard to case and are stored under the table's
            // spelling; any name not in the table is ignored.
            if (EqualsNoCase(name, stored)) window.stored[std::wstring(stored)] = value;
        }
    }
}

}  // namespace SkinUI
