// GDI+ fonts as Pango font descriptions and layout attributes.
#pragma once

#include <pango/pango.h>

#include "platform/gdiplus/gdiplus_objects.h"

namespace platform::gdiplus {

// The font's em size in pixels at 96 dots per inch.
double FontPixels(const FontObject& font);

FontDescriptionPtr DescribeFont(const FontObject& font);

// Underline and strikeout as attributes over all text; NULL when the style has neither. The
// caller unrefs it.
PangoAttrList* FontAttributes(const FontObject& font);

}  // namespace platform::gdiplus
