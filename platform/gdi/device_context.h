// The device context behind an HDC: what it draws into (a memory DC's selected bitmap or a
// window's part of its top-level pixel buffer), its selected objects and drawing state.
#pragma once

#include <optional>

#include "platform/gdi/cairo_ptr.h"
#include "platform/kernel/handle_table.h"
#include "platform/win32/gdi.h"

namespace platform::gdi {

enum class DcKind { kMemory, kWindow, kScreen };
enum class WindowArea { kClient, kWholeWindow };

class DeviceContext {
 public:
  DeviceContext(DcKind kind, HWND hwnd, WindowArea area);

  DcKind kind() const { return kind_; }
  HWND hwnd() const { return hwnd_; }

  // The Cairo context with the DC's origin and clip applied (user space = the DC's logical
  // coordinates); nullptr when there is nothing to draw into. Drawing calls restore what they
  // change. The pointer stays owned by the DC.
  cairo_t* Cairo();
  // The surface the DC draws into and the DC's origin on it; nullptr as for Cairo().
  cairo_surface_t* Surface(POINT* origin);

  // Records that `rect` (logical coordinates) may have changed; a window DC reports the union of
  // these to its window when it is released.
  void Touch(const RECT& rect);
  // Records that anything inside the clip may have changed.
  void TouchAll();
  // The changed area in the top-level window's buffer coordinates, if any, and its window.
  std::optional<RECT> TakeDamage(HWND* top);

  // Selected objects (handles; a stale handle draws with the defaults).
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ pen = nullptr;

  COLORREF text_color = 0x000000;
  COLORREF bk_color = 0xFFFFFF;
  int bk_mode = OPAQUE;
  POINT position{};
  std::optional<RECT> user_clip;  // logical coordinates, narrowed by IntersectClipRect

 private:
  bool Bind();

  DcKind kind_;
  HWND hwnd_;
  WindowArea area_;
  SurfacePtr surface_;
  CairoPtr cr_;
  const void* bound_pixels_ = nullptr;  // the window buffer the surface was made over
  POINT origin_{};
  RECT clip_{};  // device coordinates
  HWND top_ = nullptr;
  std::optional<RECT> damage_;
};

using DcTable = HandleTable<HDC, DeviceContext, kDcTag>;
DcTable& DeviceContexts();
inline DeviceContext* ResolveDc(HDC hdc) { return DeviceContexts().Resolve(hdc); }

// Smallest rectangle holding both; an empty `a` gives `b`.
RECT UnionOf(const RECT& a, const RECT& b);
// The overlap of both; may come out empty (right <= left or bottom <= top).
RECT IntersectionOf(const RECT& a, const RECT& b);
inline bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace platform::gdi
