// The objects behind the GDI+ handles, their tables, and the start-up state they depend on.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/cairo_ptr.h"
#include "platform/kernel/handle_table.h"
#include "platform/win32/gdiplus.h"

namespace platform::gdiplus {

// Frames are premultiplied ARGB32 surfaces of one size; drawing goes to the active one.
struct ImageObject {
  int width = 0;
  int height = 0;
  std::vector<SurfacePtr> frames;
  size_t active = 0;
  cairo_surface_t* Active() const { return frames[active].get(); }
};

// Draws into an image's frame (surface set) or into a device context (hdc set), whose context
// is asked for again at every call so that it follows the DC.
struct GraphicsObject {
  SurfacePtr surface;
  CairoPtr cr;
  HDC hdc = nullptr;
};

struct PenObject {
  ARGB color = 0;
  REAL width = 1;
  Unit unit = UnitWorld;
};

struct BrushObject {
  ARGB color = 0;
};

struct FontFamilyObject {
  std::string name;  // UTF-8, as asked for
};

struct FontObject {
  std::string family;  // UTF-8
  REAL em_size = 0;
  INT style = FontStyleRegular;
  Unit unit = UnitPixel;
};

struct StringFormatObject {
  INT flags = 0;
  LANGID language = 0;
  StringAlignment align = StringAlignmentNear;
  StringAlignment line_align = StringAlignmentNear;
};

using ImageTable = HandleTable<GpImage*, ImageObject, kImageTag>;
using GraphicsTable = HandleTable<GpGraphics*, GraphicsObject, kGraphicsTag>;
using PenTable = HandleTable<GpPen*, PenObject, kPenTag>;
using BrushTable = HandleTable<GpBrush*, BrushObject, kBrushTag>;
using FontFamilyTable = HandleTable<GpFontFamily*, FontFamilyObject, kFontFamilyTag>;
using FontTable = HandleTable<GpFont*, FontObject, kFontTag>;
using StringFormatTable = HandleTable<GpStringFormat*, StringFormatObject, kStringFormatTag>;

ImageTable& Images();
GraphicsTable& Graphics();
PenTable& Pens();
BrushTable& Brushes();
FontFamilyTable& FontFamilies();
FontTable& Fonts();
StringFormatTable& StringFormats();

// True while a GdiplusStartup token is outstanding.
bool Started();

// Pixels per unit at 96 dots per inch; 0 for units a length cannot be given in.
double PixelsPerUnit(Unit unit);

}  // namespace platform::gdiplus
