#pragma once

#include <memory>
#include <vector>

#include "toolkit/controls/control.h"

namespace SkinUI {

// A control with children, which it owns. The plain container stacks every child on its whole
// content area; the layouts below flow them.
class CContainerUI : public CControlUI {
public:
    std::wstring_view GetClass() const override { return L"ContainerUI"; }

    // Appends a child and takes ownership (null adds nothing). Added to an attached container,
    // the child's subtree is attached and initialised at once.
    virtual bool AddChild(std::unique_ptr<CControlUI> child);
    int GetCount() const { return static_cast<int>(children_.size()); }
    CControlUI* GetItemAt(int index) const;

    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void PlaceControl(const Rect& rect, bool invalidate) override;
    CControlUI* FindControlAt(Point point) override;
    void ForEach(const std::function<void(CControlUI&)>& visit) override;

    const ContainerGeometry& ContainerLayout() const { return container_; }
    bool IsMouseChildEnabled() const { return mouseChild_; }

protected:
    void PaintContent(DrawSurface& surface, const Rect& paint) override;
    std::vector<LayoutItem*> Items() const;
    // The area the children share: the item rectangle less the inset (scaled when `scaleInset`).
    Rect ContentRect(bool scaleInset) const;

    std::vector<std::unique_ptr<CControlUI>> children_;
    ContainerGeometry container_;
    bool mouseChild_ = true;
};

// A row: children flow left to right.
class CHorizontalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"HorizontalLayoutUI"; }
    void PlaceControl(const Rect& rect, bool invalidate) override;
};

// A column: children flow top to bottom.
class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"VerticalLayoutUI"; }
    void PlaceControl(const Rect& rect, bool invalidate) override;
};

// Shows exactly one of its children, chosen with SelectTab ("selectedid" in markup).
class CTabLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override { return L"TabLayoutUI"; }
    bool AddChild(std::unique_ptr<CControlUI> child) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    void PlaceControl(const Rect& rect, bool invalidate) override;

    int GetCurSel() const { return selected_; }
    // Shows the child at `index` and hides the others, sending "tabselect" (new index, old
    // index). An index outside the children fails and changes nothing; the current one succeeds
    // and changes nothing.
    bool SelectTab(int index);

private:
    int selected_ = 0;
};

}  // namespace SkinUI
