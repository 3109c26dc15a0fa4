// Invalidation and painting. Each window keeps the part of its client area that needs WM_PAINT;
// the queue hands out WM_PAINT parent first, so children are drawn over their parent. Every
// top-level window owns the pixels its tree paints into, and changed pixels are shown by the
// backend when the queue has nothing else to do.
#include <algorithm>

#include "platform/user/user_internal.h"
#include "platform/user/window_surface.h"
#include "platform/win32/gdi.h"

namespace platform {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT out;
  if (!IntersectRect(&out, &a, &b)) return {0, 0, 0, 0};
  return out;
}

RECT Union(const RECT& a, const RECT& b) {
  RECT out;
  UnionRect(&out, &a, &b);
  return out;
}

RECT ClientBounds(const Window& window) {
  RECT client = ClientRectInWindow(window);
  return {0, 0, client.right - client.left, client.bottom - client.top};
}

bool IsLayeredTop(const Window* top) { return top != nullptr && (top->ex_style & WS_EX_LAYERED); }

// Where the top-level window's buffer starts, in screen coordinates.
POINT BufferOrigin(const Window& top) {
  RECT client = IsLayeredTop(&top) ? RECT{0, 0, 0, 0} : ClientRectInWindow(top);
  return {top.rect.left + client.left, top.rect.top + client.top};
}

HWND FindPaintable(HWND hwnd, HWND filter) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || !(window->style & WS_VISIBLE)) return nullptr;
  if (window->has_update && MatchesWindowFilter(filter, hwnd)) return hwnd;
  // Lower siblings first, so that the top of the Z order is drawn last.
  for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) {
    if (HWND found = FindPaintable(*it, filter)) return found;
  }
  return nullptr;
}

uint32_t OpaquePixel(COLORREF color) {
  return 0xFF000000u | (uint32_t{GetRValue(color)} << 16) | (uint32_t{GetGValue(color)} << 8) |
         GetBValue(color);
}

void FillSpan(const PaintTarget& target, RECT rect, COLORREF color) {
  OffsetRect(&rect, target.origin.x, target.origin.y);
  rect = Intersect(rect, target.clip);
  const PixelBuffer& buffer = *target.buffer;
  const uint32_t pixel = OpaquePixel(color);
  for (LONG y = rect.top * buffer.scale; y < rect.bottom * buffer.scale; ++y) {
    uint32_t* row = target.buffer->pixels.data() + static_cast<size_t>(y) * buffer.device_width();
    std::fill(row + rect.left * buffer.scale, row + rect.right * buffer.scale, pixel);
  }
}

// One ring of a frame: top and left in one colour, bottom and right in another.
void DrawRing(const PaintTarget& target, const RECT& r, COLORREF top_left, COLORREF bottom_right) {
  FillSpan(target, {r.left, r.top, r.right, r.top + 1}, top_left);
  FillSpan(target, {r.left, r.top, r.left + 1, r.bottom}, top_left);
  FillSpan(target, {r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
  FillSpan(target, {r.right - 1, r.top, r.right, r.bottom}, bottom_right);
}

}  // namespace

void SyncSurfaceSize(Window& top) {
  if (top.parent != nullptr) return;
  int width, height;
  if (IsLayeredTop(&top)) {
    width = top.rect.right - top.rect.left;
    height = top.rect.bottom - top.rect.top;
  } else {
    RECT client = ClientBounds(top);
    width = client.right;
    height = client.bottom;
  }
  // A layered window's picture comes whole from UpdateLayeredWindow, in its own pixels.
  const int scale = !IsLayeredTop(&top) && HasBackend() ? CurrentBackend().DeviceScale() : 1;
  if (!top.surface) top.surface = std::make_unique<PixelBuffer>();
  if (top.surface->width == width && top.surface->height == height && top.surface->scale == scale) {
    return;
  }
  top.surface->Resize(std::max(width, 0), std::max(height, 0), scale);
  top.surface_dirty = false;
  InvalidateTree(top.handle, nullptr, true);
}

void InvalidateTree(HWND hwnd, const RECT* rect_in_client, bool erase) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return;
  RECT bounds = ClientBounds(*window);
  RECT area = rect_in_client ? Intersect(*rect_in_client, bounds) : bounds;
  if (IsRectEmpty(&area)) return;
  window->update = window->has_update ? Union(window->update, area) : area;
  window->has_update = true;
  window->update_erase = window->update_erase || erase;
  // Children lying in the area are drawn again after their parent has drawn over them.
  for (HWND child : window->children) {
    Window* record = FindWindowRecord(child);
    if (record == nullptr) continue;
    RECT overlap = Intersect(area, record->rect);
    if (IsRectEmpty(&overlap)) continue;
    RECT client = ClientRectInWindow(*record);
    OffsetRect(&overlap, -(record->rect.left + client.left), -(record->rect.top + client.top));
    InvalidateTree(child, &overlap, true);
    // The frame of a child is part of its parent's area; it is drawn again with its client.
  }
}

HWND NextWindowToPaint(HWND filter) {
  for (HWND top : TopLevelWindows()) {
    Window* window = FindWindowRecord(top);
    // A layered window is only ever shown through UpdateLayeredWindow: it gets no WM_PAINT.
    if (window == nullptr || IsLayeredTop(window)) continue;
    if (HWND found = FindPaintable(top, filter)) return found;
  }
  return nullptr;
}

std::optional<PaintTarget> WindowPaintTarget(HWND hwnd, bool whole_window) {
  Window* window = FindWindowRecord(hwnd);
  Window* top = TopLevelOf(hwnd);
  if (window == nullptr || top == nullptr || !top->surface) return std::nullopt;
  PaintTarget target;
  target.top = top->handle;
  target.buffer = top->surface.get();
  POINT buffer_origin = BufferOrigin(*top);
  POINT outer = WindowScreenOrigin(*window);
  RECT client = ClientRectInWindow(*window);
  RECT own = whole_window ? RECT{0, 0, window->rect.right - window->rect.left,
                                 window->rect.bottom - window->rect.top}
                          : client;
  target.origin = {outer.x + own.left - buffer_origin.x, outer.y + own.top - buffer_origin.y};
  RECT clip{target.origin.x, target.origin.y, target.origin.x + (own.right - own.left),
            target.origin.y + (own.bottom - own.top)};
  clip = Intersect(clip, {0, 0, target.buffer->width, target.buffer->height});
  // Each ancestor's client area bounds what a child can show.
  for (Window* ancestor = FindWindowRecord(window->parent); ancestor != nullptr;
       ancestor = FindWindowRecord(ancestor->parent)) {
    if (ancestor->parent == nullptr) break;
    POINT origin = WindowScreenOrigin(*ancestor);
    RECT ancestor_client = ClientRectInWindow(*ancestor);
    RECT bounds{origin.x + ancestor_client.left - buffer_origin.x,
                origin.y + ancestor_client.top - buffer_origin.y,
                origin.x + ancestor_client.right - buffer_origin.x,
                origin.y + ancestor_client.bottom - buffer_origin.y};
    clip = Intersect(clip, bounds);
  }
  target.clip = clip;
  return target;
}

void NotifySurfaceChanged(HWND top, const RECT& rect) {
  Window* window = FindWindowRecord(top);
  if (window == nullptr || window->parent != nullptr || IsLayeredTop(window) || !window->surface)
    return;
  RECT area = Intersect(rect, {0, 0, window->surface->width, window->surface->height});
  if (IsRectEmpty(&area)) return;
  window->surface_dirty_rect =
      window->surface_dirty ? Union(window->surface_dirty_rect, area) : area;
  window->surface_dirty = true;
}

void PresentDirtySurfaces() {
  if (!HasBackend()) return;
  for (HWND top : TopLevelWindows()) {
    Window* window = FindWindowRecord(top);
    if (window == nullptr || !window->surface_dirty || IsLayeredTop(window)) continue;
    window->surface_dirty = false;
    CurrentBackend().PresentClient(top, *window->surface, window->surface_dirty_rect);
  }
}

void PaintNonClientFrame(HWND hwnd) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || window->parent == nullptr) return;  // top-level frames are native
  std::optional<PaintTarget> target = WindowPaintTarget(hwnd, true);
  if (!target) return;
  RECT r{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  if (window->ex_style & WS_EX_CLIENTEDGE) {
    DrawRing(*target, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    InflateRect(&r, -1, -1);
    DrawRing(*target, r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    InflateRect(&r, -1, -1);
  }
  if (window->style & WS_BORDER) {
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    DrawRing(*target, r, frame, frame);
  }
  NotifySurfaceChanged(target->top, target->clip);
}

}  // namespace platform

using platform::FindWindowRecord;
using platform::Window;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (hwnd == nullptr) {
    for (HWND top : platform::TopLevelWindows())
      platform::InvalidateTree(top, nullptr, erase != FALSE);
    return TRUE;
  }
  if (FindWindowRecord(hwnd) == nullptr) return FALSE;
  platform::InvalidateTree(hwnd, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return FALSE;
  if (rect == nullptr) {
    window->has_update = false;
    window->update_erase = false;
    return TRUE;
  }
  // Only a validation that covers the whole update rectangle clears it; rectangles cannot
  // express the difference of two rectangles in general.
  RECT covered;
  IntersectRect(&covered, &window->update, rect);
  if (EqualRect(&covered, &window->update)) window->has_update = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr) return FALSE;
  if (rect != nullptr) *rect = window->has_update ? window->update : RECT{0, 0, 0, 0};
  return window->has_update ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (FindWindowRecord(hwnd) == nullptr) return FALSE;
  // Paints the window and its children at once, without going through the queue.
  while (HWND next = platform::NextWindowToPaint(hwnd)) {
    SendMessageA(next, WM_PAINT, 0, 0);
    if (Window* painted = FindWindowRecord(next); painted && painted->has_update)
      ValidateRect(next, nullptr);
  }
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  Window* window = FindWindowRecord(hwnd);
  if (window == nullptr || paint == nullptr) return nullptr;
  *paint = {};
  paint->rcPaint = window->has_update ? window->update : RECT{0, 0, 0, 0};
  bool erase = window->update_erase;
  window->has_update = false;
  window->update_erase = false;
  SendMessageA(hwnd, WM_NCPAINT, 1, 0);
  HDC hdc = GetDC(hwnd);
  // Painting stays inside the part that needs it, so an erased parent does not wipe children
  // that are not drawn again.
  if (hdc != nullptr) {
    IntersectClipRect(hdc, paint->rcPaint.left, paint->rcPaint.top, paint->rcPaint.right,
                      paint->rcPaint.bottom);
  }
  paint->hdc = hdc;
  paint->fErase = TRUE;
  if (erase && hdc != nullptr) {
    paint->fErase =
        SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  }
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  if (paint->hdc != nullptr) ReleaseDC(hwnd, paint->hdc);
  return TRUE;
}
