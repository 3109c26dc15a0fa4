// GDI on windows: window DCs draw into the top-level's buffer at the window's place, and
// UpdateLayeredWindow hands a DIB's pixels to the backend as the layered window's picture.
#include "gdi_test_support.h"
#include "gdiplus_test_support.h"
#include "headless_fixture.h"
#include "platform/win32/gdi.h"
#include "platform/win32/gdiplus.h"

namespace {

using platform::testing::DibCanvas;

// Opens windows on a headless backend, draws to them through GDI or hands them a DIB, then reads
// the resulting pixels back from the backend. The fixture registers a window class and starts GDI+
// after the base set-up, and shuts GDI+ down before the base tear-down. Layered tests compose into
// a DibCanvas, present it and look at the picture the backend holds. The other tests draw on a
// window DC, release it, drain the messages and only then read the top-level window's pixels.
// Tests at a higher density compare window pixels with the finer device pixels behind them.
class GdiWindowTest : public HeadlessTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first: the class and GDI+ are registered in the layer of the
    // backend it leaves installed.
    HeadlessTest::SetUp();
    StartLayer();
  }
  // The test's window class and GDI+, in the layer of the backend installed now: installing
  // another backend starts the layer clean.
  void StartLayer() {
    // The default window procedure is enough, because the tests draw from outside and handle no
    // messages of their own.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GdiTestWindow";
    RegisterClassExA(&wc);
    GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  }
  void TearDown() override {
    GdiplusShutdown(token_);
    HeadlessTest::TearDown();
  }

  // Makes a visible popup at (100, 50). Passing 0 as ex_style gives a window that is not layered,
  // which the refusal test needs.
  HWND Layered(int width, int height, DWORD ex_style = WS_EX_LAYERED) {
    HWND hwnd = CreateWindowExA(ex_style, "GdiTestWindow", "", WS_POPUP | WS_VISIBLE, 100, 50,
                                width, height, nullptr, nullptr, nullptr, nullptr);
    // Works off the messages of creating and showing the window, so that a test starts with none
    // of them waiting.
    DrainMessages();
    return hwnd;
  }

  // Wraps one UpdateLayeredWindow call and returns its result unchecked, so tests can assert
  // failure as well as success. By default it shows the source from its top left corner at full
  // strength and leaves the window where it is.
  static BOOL Present(HWND hwnd, HDC source, SIZE size, BYTE constant_alpha = 255,
                      POINT* position = nullptr, POINT from = {0, 0}) {
    HDC screen = GetWindowDC(hwnd);
    // Two alphas act together: AC_SRC_ALPHA takes the alpha of each premultiplied source pixel,
    // and constant_alpha scales the whole picture on top of that.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, constant_alpha, AC_SRC_ALPHA};
    BOOL result =
        UpdateLayeredWindow(hwnd, screen, position, &size, source, &from, 0, &blend, ULW_ALPHA);
    // The result is kept in a variable so that the screen DC is released after a refused update
    // too.
    ReleaseDC(hwnd, screen);
    return result;
  }

  // Written by StartLayer and handed back in TearDown. A test that calls StartLayer again replaces
  // it with the token of the new layer.
  ULONG_PTR token_ = 0;
};

// The picture the skin composes: a bottom-up DIB drawn through GDI+ with per-pixel alpha.
void ComposeInto(HDC dc) {
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &graphics), Ok);
  GpSolidFill* half = nullptr;
  GpSolidFill* opaque = nullptr;
  GdipCreateSolidFill(0x80FF0000, &half);
  GdipCreateSolidFill(0xFF0000FF, &opaque);
  // The two fills touch only at a corner: the first covers columns 0 to 199 and rows 0 to 99, the
  // second columns 200 to 398 and rows 100 to 266. The other two quarters stay at 0, which tests
  // use as untouched pixels.
  GdipFillRectangle(graphics, half, 0, 0, 200, 100);
  GdipFillRectangle(graphics, opaque, 200, 100, 199, 167);
  GdipDeleteBrush(half);
  GdipDeleteBrush(opaque);
  GdipDeleteGraphics(graphics);
}

TEST_F(GdiWindowTest, UpdateLayeredWindowPresentsExactlyTheDibPixels) {
  HWND hwnd = Layered(399, 267);
  DibCanvas dib(399, 267, /*bottom_up=*/true);
  ComposeInto(dib.dc());
  ASSERT_TRUE(Present(hwnd, dib.dc(), SIZE{399, 267}));

  const auto* native = backend_->Find(hwnd);
  ASSERT_NE(native, nullptr);
  // Exactly one present: the backend must not receive the picture twice for a single update.
  EXPECT_EQ(native->layered_presents, 1);
  const platform::PixelBuffer& picture = native->layered_picture;
  ASSERT_EQ(picture.width, 399);
  ASSERT_EQ(picture.height, 267);
  // Compare with a top-down copy of the DIB, pixel for pixel.
  DibCanvas copy(399, 267);
  // A bottom-up DIB gives no pointer to its pixels, so they are copied into a top-down one that At
  // can read. BitBlt matches rows by position on the picture, not by their order in memory.
  ASSERT_TRUE(BitBlt(copy.dc(), 0, 0, 399, 267, dib.dc(), 0, 0, SRCCOPY));
  // Counting the differences gives one failure with a total, rather than up to 399 x 267 = 106,533
  // separate ones.
  int different = 0;
  for (int y = 0; y < 267; ++y) {
    for (int x = 0; x < 399; ++x) different += picture.At(x, y) != copy.At(x, y);
  }
  EXPECT_EQ(different, 0);
  EXPECT_EQ(picture.At(10, 10), 0x80800000u);  // half-transparent red, premultiplied
  EXPECT_EQ(picture.At(300, 200), 0xFF0000FFu);
  EXPECT_EQ(picture.At(300, 10), 0u);  // untouched: fully transparent
}

TEST_F(GdiWindowTest, ConstantAlphaScalesThePicture) {
  HWND hwnd = Layered(399, 267);
  DibCanvas dib(399, 267, true);
  ComposeInto(dib.dc());
  ASSERT_TRUE(Present(hwnd, dib.dc(), SIZE{399, 267}, 128));
  const platform::PixelBuffer& picture = backend_->Find(hwnd)->layered_picture;
  // Opaque blue at a constant alpha of 128: 255 x 128 / 255 = 128, or 0x80, for the alpha and the
  // blue byte alike.
  EXPECT_EQ(picture.At(300, 200), 0x80000080u);
  // Half-transparent red was already 0x80 in alpha and red; 128 x 128 / 255 is about 64, or 0x40,
  // in both.
  EXPECT_EQ(picture.At(10, 10), 0x40400000u);
}

TEST_F(GdiWindowTest, UpdateLayeredWindowRefusesWhatItCannotShow) {
  DibCanvas dib(50, 50, true);
  // Without WS_EX_LAYERED the update must fail even though the DIB and the size fit.
  HWND plain = Layered(50, 50, 0);
  EXPECT_FALSE(Present(plain, dib.dc(), SIZE{50, 50}));
  EXPECT_EQ(backend_->Find(plain)->layered_presents, 0);

  HWND layered = Layered(50, 50);
  EXPECT_FALSE(Present(layered, dib.dc(), SIZE{60, 50}));  // beyond the bitmap
  // The size fits, but starting at column 1 it would need columns 1 to 50, and the bitmap ends at
  // column 49.
  EXPECT_FALSE(Present(layered, dib.dc(), SIZE{50, 50}, 255, nullptr, {1, 0}));
  EXPECT_FALSE(Present(layered, nullptr, SIZE{50, 50}));
  EXPECT_FALSE(Present(nullptr, dib.dc(), SIZE{50, 50}));
  // Neither the oversized requests nor the null handles may leave a picture behind, so the count
  // is still zero after all of them.
  EXPECT_EQ(backend_->Find(layered)->layered_presents, 0);
}

TEST_F(GdiWindowTest, PositionMovesAndSizeResizesTheWindow) {
  HWND hwnd = Layered(50, 50);
  // Larger than the 50 x 50 window on purpose: the window has to take its new size from the
  // update.
  DibCanvas dib(80, 60, true);
  POINT position{300, 200};
  ASSERT_TRUE(Present(hwnd, dib.dc(), SIZE{80, 60}, 255, &position));
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  EXPECT_EQ(rect.left, 300);
  EXPECT_EQ(rect.top, 200);
  EXPECT_EQ(rect.right - rect.left, 80);
  EXPECT_EQ(rect.bottom - rect.top, 60);
  EXPECT_EQ(backend_->Find(hwnd)->layered_picture.width, 80);
  // Without a position the window stays where it is.
  ASSERT_TRUE(Present(hwnd, dib.dc(), SIZE{80, 60}));
  GetWindowRect(hwnd, &rect);
  // The second update passed no position, so the window must still be at 300, not back at the 100
  // where it was created.
  EXPECT_EQ(rect.left, 300);
}

TEST_F(GdiWindowTest, ChildDcDrawsAtTheChildsPlaceWithinItsClip) {
  HWND top = CreateWindowExA(0, "GdiTestWindow", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "GdiTestWindow", "child", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40,
                               top, nullptr, nullptr, nullptr);
  DrainMessages();
  HDC dc = GetDC(child);
  ASSERT_NE(dc, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // In the child's coordinates and far larger than the child on each side, so that only clipping
  // can keep the red out of the parent.
  RECT everything{-100, -100, 1000, 1000};
  FillRect(dc, &everything, red);
  EXPECT_EQ(ReleaseDC(child, dc), 1);
  // The first release gave the DC back, so a second one finds nothing to release and returns 0.
  EXPECT_EQ(ReleaseDC(child, dc), 0);
  DrainMessages();
  platform::PixelBuffer pixels = platform::WindowPixels(*backend_, top);
  ASSERT_GT(pixels.width, 50);
  int red_pixels = 0;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      // The child's place in the parent: columns 10 to 10 + 30 and rows 20 to 20 + 40, the ends
      // excluded.
      bool inside = x >= 10 && x < 40 && y >= 20 && y < 60;
      bool is_red = pixels.At(x, y) == 0xFFFF0000u;
      red_pixels += is_red;
      if (inside != is_red) ADD_FAILURE() << x << "," << y;
      // Stops at the first wrong pixel; a misplaced fill would otherwise report a failure for
      // thousands of them.
      if (inside != is_red) return;
    }
  }
  EXPECT_EQ(red_pixels, 30 * 40);
  DeleteObject(red);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(uintptr_t{0x5000})), nullptr);
}

// On a screen of twice the density each pixel of a window is 2 x 2 device pixels: a bitmap is
// copied into uniform squares and a child's border too, while text is drawn with the detail of
// the device pixels.
TEST_F(GdiWindowTest, AtTwiceTheDensityBitmapsAreSquaresAndTextHasDevicePixelDetail) {
  auto dense = std::make_unique<platform::HeadlessBackend>(SIZE{1920, 1080}, 2);
  // The raw pointer is taken before the move below, which leaves the unique_ptr empty. The
  // fixture's helpers and checks then work on the new backend.
  backend_ = dense.get();
  platform::InstallBackend(std::move(dense));
  StartLayer();
  HWND top = CreateWindowExA(0, "GdiTestWindow", "top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
  CreateWindowExA(0, "GdiTestWindow", "child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 100, 30, 20,
                  top, nullptr, nullptr, nullptr);
  DrainMessages();
  DibCanvas checker(4, 4);
  // Adding the row number i / 4 shifts the pattern by one on each row: pixel 0 is white, 1 black,
  // and 4, the start of the second row, black again. Neighbours differ in both directions, so
  // smoothing would show at once.
  for (int i = 0; i < 16; ++i) checker.bits()[i] = (i + i / 4) % 2 ? 0xFF000000u : 0xFFFFFFFFu;
  HDC dc = GetDC(top);
  RECT text_area{0, 0, 100, 30};
  FillRect(dc, &text_area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, "Wavy", -1, &text_area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  // Coordinates and size are in window pixels; at this density the 4 x 4 bitmap covers 8 x 8
  // device pixels.
  BitBlt(dc, 150, 50, 4, 4, checker.dc(), 0, 0, SRCCOPY);
  ReleaseDC(top, dc);
  DrainMessages();

  const platform::PixelBuffer pixels = platform::WindowPixels(*backend_, top);
  ASSERT_EQ(pixels.scale, 2);
  ASSERT_EQ(pixels.device_width(), 400);
  // Reads a single device pixel, where pixels.At takes window coordinates. With rows 400 wide,
  // device pixel (1, 1) has index 401.
  auto device = [&](int x, int y) {
    return pixels.pixels[static_cast<size_t>(y) * pixels.device_width() + x];
  };
  // How many of the 2 x 2 squares of the layer's pixels in a rectangle hold more than one colour.
  auto mixed_squares = [&](RECT area) {
    int mixed = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        uint32_t corner = device(2 * x, 2 * y);
        // Compares the other three device pixels of the square with its top left one; a square
        // counts once however many of them differ.
        mixed += device(2 * x + 1, 2 * y) != corner || device(2 * x, 2 * y + 1) != corner ||
                 device(2 * x + 1, 2 * y + 1) != corner;
      }
    }
    return mixed;
  };
  EXPECT_EQ(mixed_squares({150, 50, 154, 54}), 0);
  // Uniform squares could still hold the wrong colours, so the colours are compared as well.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pixels.At(150 + i % 4, 50 + i / 4), checker.bits()[i]);
  EXPECT_EQ(mixed_squares({10, 100, 40, 120}), 0);
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  // A COLORREF has red in its lowest byte and the window pixel has blue there, so the channels are
  // taken apart and put together again with full alpha.
  EXPECT_EQ(pixels.At(10, 100),
            0xFF000000u | GetRValue(frame) << 16 | GetGValue(frame) << 8 | GetBValue(frame));
  // Text drawn small and then enlarged would give uniform squares and a count of 0. Glyph edges
  // that fall inside squares show that it was drawn at device resolution.
  EXPECT_GT(mixed_squares(text_area), 10);
}

// The density changes while the window shows (a desktop's scale setting): the window keeps its
// size and is painted again with the new density's device pixels.
TEST_F(GdiWindowTest, ADensityChangeWhileShownPaintsTheWindowAgainAtTheNewDensity) {
  HWND top = CreateWindowExA(0, "GdiTestWindow", "top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
  CreateWindowExA(0, "GdiTestWindow", "child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 100, 30, 20,
                  top, nullptr, nullptr, nullptr);
  DrainMessages();
  const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  const uint32_t border =
      0xFF000000u | GetRValue(frame) << 16 | GetGValue(frame) << 8 | GetBValue(frame);
  // Goes up, down and up again, so pixels left over from a larger or a smaller density would be
  // noticed.
  for (int scale : {2, 1, 3}) {
    SCOPED_TRACE(scale);
    backend_->ChangeDeviceScale(scale);
    DrainMessages();
    const platform::PixelBuffer pixels = platform::WindowPixels(*backend_, top);
    ASSERT_EQ(pixels.scale, scale);
    EXPECT_EQ(pixels.width, 200);
    ASSERT_EQ(pixels.device_width(), 200 * scale);
    // Every device pixel of the child's left border, painted anew.
    for (int y = 100 * scale; y < 120 * scale; ++y) {
      // The border is one window pixel wide, so scale device pixels: at scale 3 these are columns
      // 30 to 32 of rows 300 to 359.
      for (int x = 10 * scale; x < 11 * scale; ++x) {
        ASSERT_EQ(pixels.pixels[static_cast<size_t>(y) * pixels.device_width() + x], border)
            << x << "," << y;
      }
    }
    RECT window;
    GetWindowRect(top, &window);
    // Window rectangles are in window pixels and must not grow with the density, though the device
    // width is 200 x scale.
    EXPECT_EQ(window.right - window.left, 200);
  }
}

TEST_F(GdiWindowTest, TextOnAChildDcIsPresented) {
  HWND top = CreateWindowExA(0, "GdiTestWindow", "top", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExA(0, "GdiTestWindow", "child", WS_CHILD | WS_VISIBLE, 10, 20, 100, 30,
                               top, nullptr, nullptr, nullptr);
  DrainMessages();
  HDC dc = GetDC(child);
  RECT client{0, 0, 100, 30};
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  EXPECT_GT(DrawTextA(dc, "Label", -1, &client, DT_LEFT | DT_VCENTER | DT_SINGLELINE), 0);
  ReleaseDC(child, dc);
  DrainMessages();
  platform::PixelBuffer pixels = platform::WindowPixels(*backend_, top);
  int dark = 0;
  for (int y = 20; y < 50; ++y) {
    // The fill is white, with a blue byte of 0xFF. A byte under 0x80 means black text covers more
    // than about half of the pixel, so faint glyph edges are not counted.
    for (int x = 10; x < 110; ++x) dark += (pixels.At(x, y) & 0xFF) < 0x80;
  }
  EXPECT_GT(dark, 15);
}

}  // namespace
