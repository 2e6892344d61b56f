#pragma once

#include "toolkit/layout/control_geometry.h"
#include "toolkit/layout/geometry.h"

namespace SkinUI {

// What a container's layout needs from each child. Controls implement it; tests use plain fakes.
class LayoutItem {
public:
    virtual ~LayoutItem() = default;
    virtual bool IsVisible() const = 0;
    virtual bool IsFloat() const = 0;
    // The geometry attributes at the window's scale.
    virtual ControlGeometry GetScaledGeometry() const = 0;
    // The size the child asks for within `available`; 0 in a dimension: whatever it is given.
    virtual Size DesiredSize(Size available) = 0;
    virtual void PlaceControl(const Rect& rect, bool invalidate) = 0;
};

}  // namespace SkinUI
