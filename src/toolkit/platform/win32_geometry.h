#pragma once

#include <windows.h>

#include "toolkit/layout/geometry.h"

namespace SkinUI {

// The one place the toolkit's value types meet the platform's: everything above works in Rect
// and Point, and converts only where a Win32 call takes or gives RECT or POINT.
inline RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
inline POINT ToPOINT(const Point& p) { return {p.x, p.y}; }
inline Point FromPOINT(const POINT& p) { return {p.x, p.y}; }

}  // namespace SkinUI
