// GDI without fonts: rectangles, filling and framing, copying between DIB sections, a window's
// painted pixels, and the checks of UpdateLayeredWindow.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/win32/message_log.h"
#include "tests/win32/oracle.h"

namespace {

// A top-down 32-bit DIB section selected into a memory DC; pixels read as 0x00RRGGBB.
class Canvas {
 public:
  // The tests expect pixels that were never drawn to read 0, so each one starts with a new Canvas
  // rather than clearing an old one.
  Canvas(int width, int height) : width_(width) {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top, which the index in At and Set relies on. With a
    // positive height, row 2 of an 8-row canvas would be row 5 in memory.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    // The bitmap that came with the DC is kept so that the destructor can put it back.
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first,
    // then the section is deleted, then the DC.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  // Rows of 32-bit pixels need no padding, so a row is exactly width_ entries: on an 8-wide canvas
  // (2, 1) is entry 10. The top byte is masked off because GDI drawing doesn't keep a meaningful
  // alpha there. Coordinates aren't checked, so callers stay inside the canvas.
  uint32_t At(int x, int y) const { return bits_[y * width_ + x] & 0xFFFFFF; }
  uint32_t Alpha(int x, int y) const { return bits_[y * width_ + x] >> 24; }
  void Set(int x, int y, uint32_t argb) { bits_[y * width_ + x] = argb; }

 private:
  int width_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
};

// These are pixel values as At returns them, not COLORREFs: RGB(255, 0, 0) is 0x0000FF, with red
// in the low byte, so the two forms can't be swapped.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

TEST(Gdi, RectangleArithmetic) {
  RECT a, b, out;
  SetRect(&a, 0, 0, 10, 10);
  SetRect(&b, 5, 5, 20, 20);
  // The overlap takes the larger left and top and the smaller right and bottom: 5, 5, 10, 10.
  EXPECT_SAME(TRUE, IntersectRect(&out, &a, &b), kSame);
  RECT expected{5, 5, 10, 10};
  EXPECT_SAME(TRUE, EqualRect(&out, &expected), kSame);
  UnionRect(&out, &a, &b);
  expected = {0, 0, 20, 20};
  EXPECT_SAME(TRUE, EqualRect(&out, &expected), kSame);
  SetRect(&b, 10, 0, 20, 10);  // touches a's right edge only
  EXPECT_SAME(FALSE, IntersectRect(&out, &a, &b), kSame);
  // Without an overlap the output is set to an empty rectangle, so the union left in it from
  // before is gone.
  EXPECT_SAME(TRUE, IsRectEmpty(&out), kSame);
  EXPECT_SAME(TRUE, PtInRect(&a, POINT{9, 9}), kSame);
  EXPECT_SAME(FALSE, PtInRect(&a, POINT{10, 5}), kSame);
  InflateRect(&a, 2, -3);
  OffsetRect(&a, 1, 1);
  // Inflating by 2, -3 widens each side by 2 and pulls top and bottom in by 3, giving -2, 3, 12,
  // 7; the offset then adds 1 to all four.
  expected = {-1, 4, 13, 8};
  EXPECT_SAME(TRUE, EqualRect(&a, &expected), kSame);
  SetRect(&a, 5, 5, 2, 8);  // right of left: empty
  EXPECT_SAME(TRUE, IsRectEmpty(&a), kSame);
}

TEST(Gdi, FillFrameAndRectangleStopBeforeTheRightAndBottomEdges) {
  Canvas canvas(8, 8);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Covers columns and rows 2 to 4, since 5 is the excluded edge.
  RECT area{2, 2, 5, 5};
  EXPECT_HOLDS(FillRect(canvas.dc(), &area, red) != 0, kSame);
  EXPECT_SAME(kRed, canvas.At(2, 2), kSame);
  EXPECT_SAME(kRed, canvas.At(4, 4), kSame);
  EXPECT_SAME(0u, canvas.At(5, 5), kSame);
  EXPECT_SAME(0u, canvas.At(1, 2), kSame);

  Canvas framed(8, 8);
  // The frame is one pixel thick and lies inside the rectangle, so of the 3x3 area only the centre
  // (3, 3) stays unpainted.
  FrameRect(framed.dc(), &area, red);
  EXPECT_SAME(kRed, framed.At(2, 2), kSame);
  EXPECT_SAME(kRed, framed.At(4, 3), kSame);
  EXPECT_SAME(0u, framed.At(3, 3), kSame);
  EXPECT_SAME(0u, framed.At(5, 3), kSame);

  Canvas boxed(8, 8);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HPEN red_pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old_pen = SelectObject(boxed.dc(), red_pen);
  HGDIOBJ old_brush = SelectObject(boxed.dc(), blue);
  // The outline comes from the selected pen and the inside from the selected brush. The right and
  // bottom edges are excluded, so the outline's last column and row are 5 and the blue covers 2 to
  // 4.
  Rectangle(boxed.dc(), 1, 1, 6, 6);
  EXPECT_SAME(kRed, boxed.At(1, 1), kSame);
  EXPECT_SAME(kRed, boxed.At(5, 5), kSame);
  EXPECT_SAME(kBlue, boxed.At(3, 3), kSame);
  EXPECT_SAME(0u, boxed.At(6, 6), kSame);
  // Pen and brush must leave the DC before they are deleted. The red brush was only passed as an
  // argument and never selected here.
  SelectObject(boxed.dc(), old_pen);
  SelectObject(boxed.dc(), old_brush);
  DeleteObject(red_pen);
  DeleteObject(blue);
  DeleteObject(red);
}

TEST(Gdi, BitBltCopiesAnAreaBetweenSections) {
  Canvas source(8, 8), target(8, 8);
  source.Set(1, 1, kRed);
  source.Set(2, 1, kBlue);
  // Source (1, 1) lands on (4, 5) and (2, 1) on (5, 5). The later zero at (1, 1) shows that the
  // source position isn't reused in the target.
  EXPECT_HOLDS(BitBlt(target.dc(), 4, 5, 2, 1, source.dc(), 1, 1, SRCCOPY), kSame);
  EXPECT_SAME(kRed, target.At(4, 5), kSame);
  EXPECT_SAME(kBlue, target.At(5, 5), kSame);
  EXPECT_SAME(0u, target.At(6, 5), kSame);
  EXPECT_SAME(0u, target.At(1, 1), kSame);
}

TEST(Gdi, ObjectsKnowTheirTypeAndTheDcItsDefaults) {
  Canvas canvas(4, 4);
  EXPECT_SAME(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(canvas.dc()), kSame);
  EXPECT_SAME(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(canvas.bitmap()), kSame);
  EXPECT_SAME(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(GetStockObject(WHITE_BRUSH)), kSame);
  EXPECT_SAME(static_cast<DWORD>(OBJ_PEN), GetObjectType(GetStockObject(BLACK_PEN)), kSame);
  EXPECT_SAME(static_cast<HGDIOBJ>(canvas.bitmap()), GetCurrentObject(canvas.dc(), OBJ_BITMAP),
              kSame);
  EXPECT_SAME(RGB(0, 0, 0), GetTextColor(canvas.dc()), kSame);
  // The setter returns the previous colour, so this one call checks the white default and prepares
  // the next check. SetBkMode below works the same way.
  EXPECT_SAME(RGB(255, 255, 255), SetBkColor(canvas.dc(), RGB(1, 2, 3)), kSame);
  EXPECT_SAME(RGB(1, 2, 3), GetBkColor(canvas.dc()), kSame);
  EXPECT_SAME(OPAQUE, SetBkMode(canvas.dc(), TRANSPARENT), kSame);
}

// A window that paints its client area red, from WM_PAINT.
LRESULT CALLBACK RedProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it the window would keep receiving
    // WM_PAINT.
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

TEST(Gdi, WhatAWindowPaintsIsReadBackFromItsDc) {
  RegisterClassOnce("RedWindow", RedProc);
  // The empty list watches nothing. The log is here because its constructor registers the class
  // CreateLoggedTop needs, and it is declared first so that it outlives the window.
  MessageLog log{};
  OwnedWindow top(CreateLoggedTop("top", kTopStyle | WS_VISIBLE));
  HWND red = CreateWindowExA(0, "RedWindow", "", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, top,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  UpdateWindow(top);
  // UpdateWindow sends WM_PAINT straight to the window procedure if an area is waiting to be
  // painted, so the red is drawn before the copy below.
  UpdateWindow(red);
  PumpMessages();
  Canvas copy(20, 20);
  HDC window_dc = GetDC(red);
  BitBlt(copy.dc(), 0, 0, 20, 20, window_dc, 0, 0, SRCCOPY);
  ReleaseDC(red, window_dc);
  EXPECT_SAME(kRed, copy.At(0, 0), kSame);
  EXPECT_SAME(kRed, copy.At(19, 19), kSame);
}

TEST(Gdi, UpdateLayeredWindowTakesAPictureOnlyFromALayeredWindow) {
  MessageLog log{};
  OwnedWindow layered(CreateLoggedTop("layered", WS_POPUP, WS_EX_LAYERED));
  OwnedWindow plain(CreateLoggedTop("plain", WS_POPUP));
  Canvas picture(16, 16);
  // Colours are premultiplied by alpha, so no channel may exceed it: red 0x40 under alpha 0x80
  // stands for a red of about 0x80.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) picture.Set(x, y, 0x80400000);  // half-covering dark red
  POINT source{0, 0};
  POINT place{50, 60};
  SIZE size{16, 16};
  // A constant alpha of 255 leaves the blending to each pixel's own alpha.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // Position and size are applied along with the picture, so the window moves from 100,100 and
  // shrinks from 300x200, as the checks below confirm.
  EXPECT_HOLDS(UpdateLayeredWindow(layered, nullptr, &place, &size, picture.dc(), &source, 0,
                                   &blend, ULW_ALPHA),
               kSame);
  RECT where;
  GetWindowRect(layered, &where);
  EXPECT_SAME(50L, where.left, kSame);
  EXPECT_SAME(16L, where.right - where.left, kSame);
  // Clears any earlier error, so the code read at the end comes from the refused call.
  SetLastError(0);
  EXPECT_SAME(FALSE,
              UpdateLayeredWindow(plain, nullptr, &place, &size, picture.dc(), &source, 0, &blend,
                                  ULW_ALPHA),
              kSame);
  EXPECT_SAME(static_cast<DWORD>(ERROR_INVALID_PARAMETER), GetLastError(), kSame);
}

}  // namespace
