#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/markup/markup_reader.h"
#include "toolkit/window/ui_types.h"

namespace SkinUI {

class CControlUI;
class CPaintManagerUI;
class WindowPaintResources;

// Builds a control tree from a layout: a layout id of the resource index, a file of the skin,
// markup text starting with "<", or (with a resource type) a resource of the program. The root
// "Window" element configures the manager's window and declares fonts, images, default
// attribute lists and styles; every other element becomes a control. A control is owned by the
// builder until it is handed to its parent, or to the caller as the root.
class LayoutBuilder {
public:
    // The root control of the built tree, or null when the layout cannot be read or parsed;
    // GetMarkupError() then tells why. A layout has one top-level control: of several, the
    // first is the root and the others are dropped, which the toolkit's log says.
    std::unique_ptr<CControlUI> BuildFromXml(std::wstring_view layout, const wchar_t* resourceType,
                                             IDialogBuilderCallback* callback, CPaintManagerUI* manager);
    // Builds the layout's top-level controls as children of `parent`, which must be a container
    // (anything else holds no children, and they are dropped). The first one added, or null.
    CControlUI* BuildInto(std::wstring_view layout, const wchar_t* resourceType, IDialogBuilderCallback* callback,
                          CPaintManagerUI* manager, CControlUI& parent);
    const MarkupError& GetMarkupError() const { return reader_.Error(); }

private:
    // The top-level controls built without a parent, in layout order.
    using Unparented = std::vector<std::unique_ptr<CControlUI>>;

    void Configure(const wchar_t* resourceType, IDialogBuilderCallback* callback, CPaintManagerUI* manager);
    bool Load(std::wstring_view layout, const wchar_t* resourceType);
    // Builds the layout into `parent`, or into `unparented` without one; the first control placed.
    CControlUI* Build(std::wstring_view layout, CControlUI* parent, Unparented& unparented);
    void ApplyDeclarations(const MarkupNode& root, WindowPaintResources& painting);
    CControlUI* BuildSiblings(const MarkupNode& first, CControlUI* parent, bool skipDeclarations, Unparented& unparented);
    std::unique_ptr<CControlUI> BuildElement(const MarkupNode& node, CControlUI* parent);

    MarkupReader reader_;
    IDialogBuilderCallback* callback_ = nullptr;
    CPaintManagerUI* manager_ = nullptr;
    const wchar_t* resourceType_ = nullptr;
    int includeDepth_ = 0;
    // Layouts one build may still include, shared with the builders of the included layouts.
    int ownIncludeBudget_ = 0;
    int* includeBudget_ = nullptr;
};

// Applies one attribute of a layout's root "Window" element to the manager and its window.
void ApplyWindowAttribute(CPaintManagerUI& manager, std::wstring_view name, std::wstring_view value);

}  // namespace SkinUI
