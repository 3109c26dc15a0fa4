// What the drawing calls share: the Cairo context of a graphics object and ARGB colours.
#pragma once

#include "platform/gdiplus/gdiplus_objects.h"

namespace platform::gdiplus {

// The context to draw with, state reset (identity transform, no clip beyond the target's, OVER).
// InvalidParameter for a stale graphics (or one whose DC is gone); Ok with *cr nullptr when the
// target has nothing to draw into.
Status BeginDrawing(GpGraphics* graphics, cairo_t** cr);

void SetSourceArgb(cairo_t* cr, ARGB color);

// A whole-pixel argument of the calls ending in I, as the REAL their twins take.
inline REAL Real(INT value) { return static_cast<REAL>(value); }

}  // namespace platform::gdiplus
