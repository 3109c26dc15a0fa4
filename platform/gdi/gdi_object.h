// The objects behind HGDIOBJ values: bitmaps, fonts, brushes and pens, kept in one handle table.
#pragma once

#include <variant>

#include "platform/gdi/cairo_ptr.h"
#include "platform/kernel/handle_table.h"
#include "platform/win32/gdi.h"

namespace platform::gdi {

// Pixels in a Cairo ARGB32 image surface (premultiplied, top-down, stride width * 4).
struct BitmapObject {
  SurfacePtr surface;
  int width = 0;
  int height = 0;
  bool bottom_up = false;  // how the DIB was described; the storage is top-down either way
};

struct FontObject {
  LOGFONTA logfont{};
};

struct BrushObject {
  bool hollow = false;  // NULL_BRUSH: paints nothing
  COLORREF color = 0;
};

struct PenObject {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct GdiObject {
  std::variant<BitmapObject, FontObject, BrushObject, PenObject> value;
  bool stock = false;   // from GetStockObject: lives for the whole process
  int selected_in = 0;  // number of DCs that have it selected
};

using GdiObjectTable = HandleTable<HGDIOBJ, GdiObject, kGdiObjectTag>;
GdiObjectTable& GdiObjects();

// The object of a live handle of the given kind, else nullptr.
template <typename T>
T* ResolveAs(HGDIOBJ handle) {
  GdiObject* object = GdiObjects().Resolve(handle);
  return object ? std::get_if<T>(&object->value) : nullptr;
}

// A new bitmap of width x height, fully transparent; NULL when the size is out of bounds or
// memory runs out.
HBITMAP NewBitmap(int width, int height, bool bottom_up);

// The 1x1 bitmap every memory DC starts with.
HBITMAP StockBitmap();

// The colour a brush paints, or nothing for NULL_BRUSH and stale handles. Values 1..31 are
// system colour indices + 1.
bool BrushColor(HBRUSH brush, COLORREF* color);

}  // namespace platform::gdi
