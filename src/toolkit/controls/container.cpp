/*
 * Implements child ownership, attachment, hit testing, painting and placement for containers and
 * for their row, column and tab variants. AddChild stores the child and attaches it to the
 * container's manager, initialising it only when the container itself is already initialised.
 * SetManager visits children before the container, so a subtree is attached from the bottom up.
 * Each PlaceControl first stores the container's own rectangle through CControlUI::PlaceControl,
 * then passes the children as LayoutItem pointers to a layout routine: stacked, boxed in a row or
 * column with scaled padding, or tabbed around the selected index. The tab layout keeps selected_
 * as the one visible child, set in AddChild as children arrive and moved by SelectTab.
 */
#include "toolkit/controls/container.h"

#include <algorithm>

#include "toolkit/attributes/attribute_values.h"
#include "toolkit/layout/container_layout.h"
#include "toolkit/window/paint_manager.h"

namespace SkinUI {

bool CContainerUI::AddChild(std::unique_ptr<CControlUI> child) {
    if (child == nullptr) return false;
    // The reference stays valid after later appends: a reallocation moves only the unique_ptr, not
    // the control it owns.
    CControlUI& added = *children_.emplace_back(std::move(child));
    // init is true only for an attached, initialised container, so children added while markup is
    // still being built wait for the parent's own SetManager to initialise them.
    added.SetManager(manager_, this, manager_ != nullptr && initialised_);
    NeedParentUpdate();
    return true;
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    // Children are attached and initialised before their parent.
    for (auto& child : children_) child->SetManager(manager, this, init);
    CControlUI::SetManager(manager, parent, init);
}

void CContainerUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // Attributes that ApplyContainerAttribute recognises change where children go, so a new layout
    // is requested; other names fall through to mousechild and then to the base control.
    if (ApplyContainerAttribute(container_, name, value) == AttributeMatch::Applied) {
        NeedParentUpdate();
    } else if (EqualsNoCase(name, L"mousechild")) {
        mouseChild_ = IsTrue(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

std::vector<LayoutItem*> CContainerUI::Items() const {
    std::vector<LayoutItem*> items;
    items.reserve(children_.size());
    for (const auto& child : children_) items.push_back(child.get());
    return items;
}

Rect CContainerUI::ContentRect(bool scaleInset) const {
    // The plain container and the tab layout pass false and use the inset unscaled; the row and
    // column pass true.
    return Deflate(item_, scaleInset ? ScaleRect(container_.inset, ScalePercent()) : container_.inset);
}

void CContainerUI::PlaceControl(const Rect& rect, bool invalidate) {
    CControlUI::PlaceControl(rect, invalidate);
    const std::vector<LayoutItem*> items = Items();
    LayoutStack(item_, ContentRect(false), items);
}

CControlUI* CContainerUI::FindControlAt(Point point) {
    if (!visible_) return nullptr;
    // The bounds are half-open, so a point on the right or bottom edge is outside. This check
    // comes before mouseEnabled_, so a container that ignores the mouse still passes hits to its
    // children.
    if (point.x < item_.left || point.x >= item_.right || point.y < item_.top || point.y >= item_.bottom) return nullptr;
    if (mouseChild_) {
        // Later children are drawn over earlier ones, so they are hit first.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
            if (CControlUI* hit = (*it)->FindControlAt(point)) return hit;
        }
    }
    // With no child hit, or with mousechild off, the container is the target only if it takes
    // mouse input itself.
    return mouseEnabled_ ? this : nullptr;
}

void CContainerUI::ForEach(const std::function<void(CControlUI&)>& visit) {
    visit(*this);
    for (auto& child : children_) child->ForEach(visit);
}

void CContainerUI::PaintContent(DrawSurface& surface, const Rect& paint) {
    CControlUI::PaintContent(surface, paint);
    // Children repaint only inside the part of the container that is being repainted; the clip has
    // no rounding and is popped after the last child.
    const Rect inside = Intersection(item_, paint);
    if (inside.IsEmpty()) return;
    surface.PushClip(inside, {});
    for (auto& child : children_) {
        if (child->IsVisible()) child->DoPaint(surface, inside);
    }
    surface.PopClip();
}

void CHorizontalLayoutUI::PlaceControl(const Rect& rect, bool invalidate) {
    CControlUI::PlaceControl(rect, invalidate);
    const std::vector<LayoutItem*> items = Items();
    LayoutBox({Orientation::Horizontal, item_, ContentRect(true), Scaled(container_.childPadding), container_.childVAlign},
              items);
}

void CVerticalLayoutUI::PlaceControl(const Rect& rect, bool invalidate) {
    CControlUI::PlaceControl(rect, invalidate);
    const std::vector<LayoutItem*> items = Items();
    LayoutBox({Orientation::Vertical, item_, ContentRect(true), Scaled(container_.childPadding), container_.childAlign},
              items);
}

bool CTabLayoutUI::AddChild(std::unique_ptr<CControlUI> child) {
    if (child == nullptr) return false;
    // The new child's index will equal the current count, so it is shown only if it lands on the
    // selected index. With selected_ 2, children 0 and 1 stay hidden, child 2 is shown, and child
    // 3 is hidden.
    const bool shown = GetCount() == selected_;
    // The reference is taken before the move, because `child` is empty afterwards.
    CControlUI& added = *child;
    if (!CContainerUI::AddChild(std::move(child))) return false;
    added.SetVisible(shown);
    return true;
}

void CTabLayoutUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (EqualsNoCase(name, L"selectedid")) {
        if (const std::optional<int> index = TryParseInt(value)) {
            // With no children yet, the index is stored as given, with negatives clamped to 0, and
            // AddChild shows the matching child when it arrives. Once children exist, SelectTab
            // checks the index, and a value out of range is ignored. A value that does not parse
            // changes nothing.
            if (GetCount() == 0) {
                selected_ = std::max(0, *index);
            } else {
                SelectTab(*index);
            }
        }
        return;
    }
    CContainerUI::SetAttribute(name, value);
}

void CTabLayoutUI::PlaceControl(const Rect& rect, bool invalidate) {
    CControlUI::PlaceControl(rect, invalidate);
    const std::vector<LayoutItem*> items = Items();
    LayoutTab(item_, ContentRect(false), items, selected_);
}

bool CTabLayoutUI::SelectTab(int index) {
    if (index < 0 || index >= GetCount()) return false;
    // Selecting the current page succeeds without showing, focusing or notifying anything.
    if (index == selected_) return true;
    const int old = selected_;
    selected_ = index;
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        if (i == index) {
            child->SetVisible(true);
            // The newly shown page receives focus.
            child->SetFocus();
        } else {
            child->SetVisible(false);
        }
    }
    NeedParentUpdate();
    Invalidate();
    if (manager_ != nullptr) {
        // Another page's controls: readers read the window's children again.
        manager_->Controls().NotifyAccessibility(EVENT_OBJECT_REORDER, nullptr);
        // wParam carries the new index and lParam the old one.
        manager_->SendNotification(this, L"tabselect", static_cast<WPARAM>(index), old, false);
    }
    return true;
}

}  // namespace SkinUI
