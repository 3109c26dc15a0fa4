// The device-context calls: making and releasing DCs, selecting objects, and drawing state.
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/user/window_surface.h"

using platform::gdi::DcKind;
using platform::gdi::DeviceContext;
using platform::gdi::DeviceContexts;
using platform::gdi::GdiObject;
using platform::gdi::GdiObjects;
using platform::gdi::ResolveDc;
using platform::gdi::WindowArea;

namespace {

// Makes, releases and changes the device contexts kept in the DeviceContexts table. Selected
// objects change through Select, which moves the selected_in count from the old object to the new
// one and passes over handles that do not resolve. DeleteDC and ReleaseDC deselect everything
// before they remove the DC, so the counts stay balanced. The calls that take a DC resolve its
// handle first and return their failure value for a stale one.
void Select(HGDIOBJ* slot, HGDIOBJ object) {
  if (GdiObject* previous = GdiObjects().Resolve(*slot)) --previous->selected_in;
  if (GdiObject* next = GdiObjects().Resolve(object)) ++next->selected_in;
  *slot = object;
}

HDC NewDc(DcKind kind, HWND hwnd, WindowArea area) {
  auto dc = std::make_unique<DeviceContext>(kind, hwnd, area);
  Select(&dc->font, GetStockObject(SYSTEM_FONT));
  Select(&dc->brush, GetStockObject(WHITE_BRUSH));
  Select(&dc->pen, GetStockObject(BLACK_PEN));
  // A memory DC draws into its selected bitmap, and Bind fails without one, so it starts with the
  // stock bitmap.
  if (kind == DcKind::kMemory) Select(&dc->bitmap, platform::gdi::StockBitmap());
  return DeviceContexts().Add(std::move(dc));
}

// Without this, a bitmap would keep its selected_in count after its DC is gone, and SelectObject
// would refuse to put it into another DC.
void DeselectAll(DeviceContext& dc) {
  Select(&dc.bitmap, nullptr);
  Select(&dc.font, nullptr);
  Select(&dc.brush, nullptr);
  Select(&dc.pen, nullptr);
}

HDC WindowDc(HWND hwnd, WindowArea area) {
  if (!hwnd) return NewDc(DcKind::kScreen, nullptr, area);
  // The paint target is only tested here, not kept: Bind looks it up again for each drawing call,
  // since the buffer can change while the DC lives.
  if (!platform::WindowPaintTarget(hwnd, area == WindowArea::kWholeWindow)) return nullptr;
  return NewDc(DcKind::kWindow, hwnd, area);
}

}  // namespace

HDC CreateCompatibleDC(HDC /*hdc*/) { return NewDc(DcKind::kMemory, nullptr, WindowArea::kClient); }

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = ResolveDc(hdc);
  // A DC from GetDC is given back with ReleaseDC, which also reports what it drew.
  if (!dc || dc->kind() != DcKind::kMemory) return FALSE;
  DeselectAll(*dc);
  DeviceContexts().Remove(hdc);
  return TRUE;
}

HDC GetDC(HWND hwnd) { return WindowDc(hwnd, WindowArea::kClient); }

HDC GetWindowDC(HWND hwnd) { return WindowDc(hwnd, WindowArea::kWholeWindow); }

int ReleaseDC(HWND hwnd, HDC hdc) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc || dc->kind() == DcKind::kMemory || dc->hwnd() != hwnd) return 0;
  HWND top = nullptr;
  // The damage is stored in the DC, so it is taken before the DC is removed. TakeDamage also
  // flushes the surface, so the pixels are complete when the window is notified.
  if (std::optional<RECT> damage = dc->TakeDamage(&top); damage && top) {
    platform::NotifySurfaceChanged(top, *damage);
  }
  DeselectAll(*dc);
  DeviceContexts().Remove(hdc);
  return 1;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = ResolveDc(hdc);
  GdiObject* target = GdiObjects().Resolve(object);
  if (!dc || !target) return nullptr;
  // An object that is no bitmap, font or brush is treated as a pen.
  HGDIOBJ* slot = &dc->pen;
  if (std::holds_alternative<platform::gdi::BitmapObject>(target->value)) {
    // Bitmaps go into memory DCs only, and into one DC at a time.
    if (dc->kind() != DcKind::kMemory) return nullptr;
    // Selecting the bitmap that this DC already holds is allowed, although its count is above 0.
    // Stock bitmaps are exempt because new memory DCs all start with one.
    if (dc->bitmap != object && target->selected_in > 0 && !target->stock) return nullptr;
    slot = &dc->bitmap;
  } else if (std::holds_alternative<platform::gdi::FontObject>(target->value)) {
    slot = &dc->font;
  } else if (std::holds_alternative<platform::gdi::BrushObject>(target->value)) {
    slot = &dc->brush;
  }
  HGDIOBJ previous = *slot;
  Select(slot, object);
  return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_BITMAP:
      return dc->bitmap;
    case OBJ_FONT:
      return dc->font;
    case OBJ_BRUSH:
      return dc->brush;
    case OBJ_PEN:
      return dc->pen;
    default:
      return nullptr;
  }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->text_color;
  // Keeps the three colour bytes, so 0x020000FF is stored as 0x0000FF. A stored colour can
  // therefore never equal CLR_INVALID, the failure value.
  dc->text_color = color & 0xFFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC hdc) {
  DeviceContext* dc = ResolveDc(hdc);
  return dc ? dc->text_color : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->bk_color;
  dc->bk_color = color & 0xFFFFFF;
  return previous;
}

COLORREF GetBkColor(HDC hdc) {
  DeviceContext* dc = ResolveDc(hdc);
  return dc ? dc->bk_color : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = dc->bk_mode;
  dc->bk_mode = mode;
  return previous;
}

int GetBkMode(HDC hdc) {
  DeviceContext* dc = ResolveDc(hdc);
  return dc ? dc->bk_mode : 0;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = ResolveDc(hdc);
  if (!dc) return ERROR;
  RECT rect{left, top, right, bottom};
  // The first call sets the clip and later ones narrow it: 0,0,10,10 followed by 5,5,20,20 leaves
  // 5,5,10,10.
  dc->user_clip = dc->user_clip ? platform::gdi::IntersectionOf(*dc->user_clip, rect) : rect;
  return platform::gdi::IsEmptyRect(*dc->user_clip) ? NULLREGION : SIMPLEREGION;
}
