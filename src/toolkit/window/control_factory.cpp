/*
 * Maps a markup element name to a newly made toolkit control. A function-local table pairs each
 * known name with an instantiation of Make, and CreateControl looks the name up and calls the
 * matching maker.
 */
#include "toolkit/window/control_factory.h"

#include <functional>
#include <map>

#include "toolkit/controls/button.h"
#include "toolkit/controls/container.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/progress.h"

namespace SkinUI {
namespace {

template <typename Control>
std::unique_ptr<CControlUI> Make() {
    return std::make_unique<Control>();
}

}  // namespace

std::unique_ptr<CControlUI> CreateControl(std::wstring_view elementName) {
    // The table is built once, on the first call, and its keys view string literals, so they stay
    // valid for the program's life. Lookup is case-sensitive: "button" finds nothing, and the
    // result is null.
    static const std::map<std::wstring_view, std::unique_ptr<CControlUI> (*)()> factory = {
        {L"Control", Make<CControlUI>},
        {L"Container", Make<CContainerUI>},
        {L"HorizontalLayout", Make<CHorizontalLayoutUI>},
        {L"VerticalLayout", Make<CVerticalLayoutUI>},
        {L"TabLayout", Make<CTabLayoutUI>},
        {L"Label", Make<CLabelUI>},
        {L"Text", Make<CTextUI>},
        {L"Button", Make<CButtonUI>},
        {L"Option", Make<COptionUI>},
        {L"CheckBox", Make<CCheckBoxUI>},
        {L"Progress", Make<CProgressUI>},
        {L"Edit", Make<CEditUI>},
    };
    const auto found = factory.find(elementName);
    return found == factory.end() ? nullptr : found->second();
}

}  // namespace SkinUI
