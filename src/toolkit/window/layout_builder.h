#pragma once

#include <string>
#include <string_view>

#include "toolkit/markup/markup_reader.h"
#include "toolkit/window/ui_types.h"

namespace SkinUI {

class CControlUI;
class CPaintManagerUI;

// Builds a control tree from a layout: a layout id of the resource index, a file of the skin,
// markup text starting with "<", or (with a resource type) a resource of the program. The root
// "Window" element configures the manager's window and declares fonts, images, default
// attribute lists and styles; every other element becomes a control.
class LayoutBuilder {
public:
    // The root control of the built tree (also added to `parent` when one is given), or null
    // when the layout cannot be read or parsed; GetMarkupError() then tells why.
    CControlUI* BuildFromXml(std::wstring_view layout, const wchar_t* resourceType, IDialogBuilderCallback* callback,
                             CPaintManagerUI* manager, CControlUI* parent = nullptr);
    const MarkupError& GetMarkupError() const { return reader_.Error(); }

private:
    bool Load(std::wstring_view layout, const wchar_t* resourceType);
    void ApplyDeclarations(const MarkupNode& root, CPaintManagerUI& manager);
    CControlUI* BuildSiblings(const MarkupNode& first, CControlUI* parent, bool skipDeclarations);
    CControlUI* BuildElement(const MarkupNode& node, CControlUI* parent);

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
