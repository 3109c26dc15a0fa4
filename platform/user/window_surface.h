// Where a window's pixels live. Every top-level window owns one client pixel buffer that the
// window and all of its children paint into; device contexts of the GDI area draw through this.
#pragma once

#include <optional>

#include "platform/backend/backend.h"
#include "platform/win32/types.h"

namespace platform {

struct PaintTarget {
  HWND top = nullptr;             // the top-level window that owns the buffer
  PixelBuffer* buffer = nullptr;  // its pixels (client area; a layered window: the whole window)
  POINT origin{};                 // the window's top-left corner in buffer coordinates
  RECT clip{};                    // the visible part of the window in buffer coordinates
};

// The paint target of a window's client area, or of its whole outer rectangle (whole_window).
// Nothing for a stale handle. The buffer stays valid until the top-level window is resized or
// destroyed.
std::optional<PaintTarget> WindowPaintTarget(HWND hwnd, bool whole_window);

// The buffer of `top` changed inside `rect` (buffer coordinates). The layer presents the changed
// pixels to the backend once the message queue is idle. Ignored for layered windows, which are
// only shown through UpdateLayeredWindow.
void NotifySurfaceChanged(HWND top, const RECT& rect);

}  // namespace platform
