// Composition and presentation of attached windows, the caret line and its blink timer.
#include "skin/compose_window.h"

#include "platform/win32/gdi.h"
#include "skin/caret_state.h"
#include "skin/skin_properties.h"
#include "skin/skinned_control.h"

namespace skin {
namespace {

// Renders an attached window off screen and hands the result to the system as a layered window.
// ComposeWindow has the background and the skinned children drawn into a bitmap, presents it, then
// gives it up to the caret state. The blink timer later presents that kept bitmap again, with or
// without the caret line, so a blink repaints no control.
SIZE OuterSize(HWND hwnd) {
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

void PaintChildren(HWND hwnd, GpGraphics* graphics) {
  for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetPropA(child, property::kType) != nullptr) PaintSkinnedControl(hwnd, child, graphics);
  }
}

}  // namespace

// COLORREF holds red in its low byte where ARGB holds blue, so the channels are moved one by one:
// RGB(255, 128, 0) with alpha 255 gives 0xFFFF8000. Only the low eight bits of alpha count.
ARGB MakeArgb(COLORREF color, int alpha) {
  return (static_cast<ARGB>(alpha & 0xFF) << 24) | (static_cast<ARGB>(GetRValue(color)) << 16) |
         (static_cast<ARGB>(GetGValue(color)) << 8) | GetBValue(color);
}

GpBitmap* ComposeBitmap(HWND hwnd) {
  SIZE size = OuterSize(hwnd);
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(size.cx, size.cy, 0, PixelFormat32bppARGB, nullptr, &bitmap) !=
      Ok) {
    return nullptr;
  }
  GpGraphics* graphics = nullptr;
  GdipGetImageGraphicsContext(bitmap, &graphics);
  if (auto* background = static_cast<GpImage*>(GetPropA(hwnd, property::kBackImage))) {
    REAL width = 0, height = 0;
    GdipGetImageDimension(bitmap, &width, &height);
    GdipDrawImageRect(graphics, background, 0, 0, width, height);
  }
  PaintChildren(hwnd, graphics);
  GdipDeleteGraphics(graphics);
  return bitmap;
}

void ComposeWindow(HWND hwnd) {
  GpBitmap* bitmap = ComposeBitmap(hwnd);
  if (bitmap == nullptr) return;  // nothing to present
  PresentLayered(hwnd, bitmap, false);
  // Comes after presenting because it may dispose the bitmap at once.
  RetainOrDispose(hwnd, bitmap);
}

void PresentLayered(HWND hwnd, GpImage* composition, bool draw_caret) {
  if (!IsWindow(hwnd) || composition == nullptr) return;
  SIZE size = OuterSize(hwnd);
  HDC window_dc = GetWindowDC(hwnd);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = size.cy;  // positive: rows bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding: 200 by 100 gives 80000 bytes.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(size.cx * size.cy * 32 / 8);
  HDC memory_dc = CreateCompatibleDC(window_dc);
  HBITMAP dib = CreateDIBSection(memory_dc, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory_dc, dib);
  GpGraphics* graphics = nullptr;
  GdipCreateFromHDC(memory_dc, &graphics);
  UINT width = 0, height = 0;
  GdipGetImageHeight(composition, &height);
  GdipGetImageWidth(composition, &width);
  GdipDrawImageRect(graphics, composition, 0, 0, static_cast<REAL>(width),
                    static_cast<REAL>(height));
  // The line goes onto the DIB, not into the composition, so presenting the same composition
  // without it makes the line vanish.
  if (draw_caret) DrawCaretLine(hwnd, CaretOf(hwnd).focused_edit, graphics);
  GdipDeleteGraphics(graphics);
  SIZE layered_size = size;
  POINT source{0, 0};
  // The alpha of each pixel decides the blending; the constant 255 adds no further fading.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(hwnd, window_dc, nullptr, &layered_size, memory_dc, &source, 0, &blend,
                      ULW_ALPHA);
  // The DIB must be out of the DC before it can be deleted.
  SelectObject(memory_dc, previous);
  DeleteObject(dib);
  DeleteDC(memory_dc);
  ReleaseDC(hwnd, window_dc);
}

void DrawCaretLine(HWND hwnd, HWND edit, GpGraphics* graphics) {
  RECT rect{};
  GetWindowRect(edit, &rect);
  LONG height = rect.bottom - rect.top;
  POINT point{rect.left, rect.top};
  ScreenToClient(hwnd, &point);
  POINT caret{};
  GetCaretPos(&caret);
  REAL x = static_cast<REAL>(point.x + caret.x + 5);
  REAL y = static_cast<REAL>(point.y + (height - 12) / 2);
  GpPen* pen = nullptr;
  GdipCreatePen1(MakeArgb(0, 255), 1.0f, UnitWorld, &pen);
  GdipDrawLine(graphics, pen, x, y, x, y + 12);
  GdipDeletePen(pen);
}

void CALLBACK BlinkTimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  if (id != kBlinkTimerId) return;
  const WindowCaret caret = CaretOf(hwnd);
  if (caret.focused_edit == nullptr || caret.retained_composition == nullptr) return;
  // The phase flips only past the checks above, so a tick with nothing to present leaves it alone.
  PresentLayered(hwnd, caret.retained_composition, ToggleCaretLine(hwnd));
}

}  // namespace skin
