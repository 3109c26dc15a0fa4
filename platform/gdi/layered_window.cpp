// UpdateLayeredWindow: a layered window's whole picture, with per-pixel alpha, from a DC's bitmap
// to the backend.
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/gdi/device_context.h"
#include "platform/user/window_surface.h"
#include "platform/win32/kernel.h"
#include "platform/win32/user.h"

namespace platform::gdi {
namespace {

struct Blend {
  bool source_alpha = true;  // the source's alpha counts (else the source is opaque)
  uint32_t constant_alpha = 255;
  bool color_key = false;
  COLORREF key = 0;
};

uint32_t Scale(uint32_t pixel, uint32_t alpha) {
  // Every channel of a premultiplied pixel times alpha / 255, rounded.
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t t = ((pixel >> shift) & 0xff) * alpha + 128;
    out |= ((t + (t >> 8)) >> 8) << shift;
  }
  return out;
}

bool MatchesKey(uint32_t pixel, COLORREF key) {
  uint32_t rgb = ((pixel >> 16) & 0xff) | (pixel & 0xff00) | ((pixel & 0xff) << 16);
  return rgb == (key & 0xFFFFFF);
}

void CopyRow(const uint32_t* from, uint32_t* to, int count, const Blend& blend) {
  if (blend.source_alpha && blend.constant_alpha == 255 && !blend.color_key) {
    std::memmove(to, from, static_cast<size_t>(count) * 4);
    return;
  }
  for (int i = 0; i < count; ++i) {
    uint32_t pixel = blend.source_alpha ? from[i] : (from[i] | 0xff000000u);
    if (blend.color_key && MatchesKey(pixel, blend.key)) pixel = 0;
    to[i] = blend.constant_alpha == 255 ? pixel : Scale(pixel, blend.constant_alpha);
  }
}

std::optional<Blend> BlendFor(DWORD flags, const BLENDFUNCTION* function, COLORREF key) {
  if (flags & ~DWORD{ULW_COLORKEY | ULW_ALPHA | ULW_OPAQUE}) return std::nullopt;
  Blend blend;
  blend.source_alpha = false;
  if (flags & ULW_ALPHA) {
    if (!function || function->BlendOp != AC_SRC_OVER) return std::nullopt;
    blend.source_alpha = function->AlphaFormat == AC_SRC_ALPHA;
    blend.constant_alpha = function->SourceConstantAlpha;
  }
  if (flags & ULW_OPAQUE) blend = Blend{false, 255, false, 0};
  if (flags & ULW_COLORKEY) {
    blend.color_key = true;
    blend.key = key;
  }
  return blend;
}

// Moves and resizes the window as asked; a layered window's outer rectangle is its picture.
void PlaceWindow(HWND hwnd, const POINT* position, const SIZE& size) {
  RECT current{};
  GetWindowRect(hwnd, &current);
  bool resize = current.right - current.left != size.cx || current.bottom - current.top != size.cy;
  bool move = position && (position->x != current.left || position->y != current.top);
  if (!resize && !move) return;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (move ? 0 : SWP_NOMOVE) | (resize ? 0 : SWP_NOSIZE);
  SetWindowPos(hwnd, nullptr, move ? position->x : 0, move ? position->y : 0, size.cx, size.cy,
               flags);
}

// The buffer the picture goes into: the window's own when it has the right size, so that the
// window keeps its picture; a reused scratch buffer otherwise.
PixelBuffer& PictureBuffer(HWND hwnd, const SIZE& size) {
  if (std::optional<PaintTarget> target = WindowPaintTarget(hwnd, true);
      target && target->buffer && target->buffer->width == size.cx &&
      target->buffer->height == size.cy) {
    return *target->buffer;
  }
  static PixelBuffer scratch;  // reused memory only: nothing in it outlives the call
  if (scratch.width != size.cx || scratch.height != size.cy) scratch.Resize(size.cx, size.cy);
  return scratch;
}

// Every refusal of UpdateLayeredWindow: a window that is not layered, or arguments that do not
// describe a picture.
BOOL Refused() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace
}  // namespace platform::gdi

BOOL UpdateLayeredWindow(HWND hwnd, HDC /*hdcDst*/, POINT* pptDst, SIZE* psize, HDC hdcSrc,
                         POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags) {
  if ((GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) return platform::gdi::Refused();
  if (!hdcSrc) {
    // Only the position changes; the picture stays.
    if (pptDst && !psize) {
      RECT current{};
      GetWindowRect(hwnd, &current);
      SIZE size{current.right - current.left, current.bottom - current.top};
      platform::gdi::PlaceWindow(hwnd, pptDst, size);
    }
    return pptDst && !psize ? TRUE : platform::gdi::Refused();
  }
  platform::gdi::DeviceContext* source = platform::gdi::ResolveDc(hdcSrc);
  std::optional<platform::gdi::Blend> blend = platform::gdi::BlendFor(dwFlags, pblend, crKey);
  if (!source || !psize || psize->cx <= 0 || psize->cy <= 0 || !blend)
    return platform::gdi::Refused();
  POINT origin{};
  cairo_surface_t* surface = source->Surface(&origin);
  if (!surface) return platform::gdi::Refused();
  POINT from{origin.x + (pptSrc ? pptSrc->x : 0), origin.y + (pptSrc ? pptSrc->y : 0)};
  int surface_width = cairo_image_surface_get_width(surface);
  int surface_height = cairo_image_surface_get_height(surface);
  if (from.x < 0 || from.y < 0 || from.x + psize->cx > surface_width ||
      from.y + psize->cy > surface_height) {
    return platform::gdi::Refused();
  }
  platform::gdi::PlaceWindow(hwnd, pptDst, *psize);
  platform::PixelBuffer& picture = platform::gdi::PictureBuffer(hwnd, *psize);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < psize->cy; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + (from.y + y) * stride) + from.x;
    platform::gdi::CopyRow(row, &picture.pixels[static_cast<size_t>(y) * psize->cx], psize->cx,
                           *blend);
  }
  platform::CurrentBackend().PresentLayered(hwnd, picture);
  return TRUE;
}
