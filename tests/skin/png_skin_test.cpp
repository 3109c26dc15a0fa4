// The skin object on attached windows: what Attach changes, the pictures the backend is given
// for a background, the failures that change nothing, SetBounds, and MakeArgb.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/win32/gdi.h"
#include "skin/compose_window.h"
#include "skin/load_image_from_bytes.h"
#include "skin/skin_properties.h"
#include "skin_fixture.h"

namespace {

using skin_test::BlockColor;
using skin_test::BlockPng;
using skin_test::kBlockPngSide;
using skin_test::kBlockSide;
using skin_test::Premultiplied;

HANDLE Prop(HWND hwnd, const char* name) { return GetPropA(hwnd, name); }

// The image rows or columns that bilinear sampling of output pixel `i` can touch, widened by one
// on each side, when `out` pixels show `in` image pixels.
void Footprint(int i, int out, int in, int* first, int* last) {
  double source = (i + 0.5) * in / out - 0.5;
  int low = static_cast<int>(std::floor(source)) - 1;
  *first = std::max(0, low);
  *last = std::min(in - 1, low + 3);
}

// The block that every image pixel of [first, last] lies in, or -1 when they straddle two.
int BlockOf(int first, int last) {
  return first / kBlockSide == last / kBlockSide ? first / kBlockSide : -1;
}

struct WindowSize {
  int width;
  int height;
};

class BackgroundTest : public SkinTest, public ::testing::WithParamInterface<WindowSize> {};

// The 450 x 450 picture fills the window's outer size exactly, each axis scaled on its own: every
// pixel whose neighbourhood lies inside one block of the image has that block's colour,
// transparent blocks included.
TEST_P(BackgroundTest, PngArrivesStretchedToTheWindowWithItsAlpha) {
  const WindowSize size = GetParam();
  HWND hwnd = Popup(size.width, size.height);
  ASSERT_TRUE(skin_.Attach(hwnd));
  ASSERT_TRUE(skin_.SetBackImageFromBytes(BlockPng()));

  EXPECT_EQ(Presents(hwnd), 1);
  const platform::PixelBuffer& shown = Shown(hwnd);
  ASSERT_EQ(shown.width, size.width);
  ASSERT_EQ(shown.height, size.height);
  int checked = 0, transparent = 0, wrong = 0;
  for (int y = 0; y < size.height; ++y) {
    int top, bottom;
    Footprint(y, size.height, kBlockPngSide, &top, &bottom);
    int by = BlockOf(top, bottom);
    for (int x = 0; x < size.width && by >= 0; ++x) {
      int left, right;
      Footprint(x, size.width, kBlockPngSide, &left, &right);
      int bx = BlockOf(left, right);
      if (bx < 0) continue;
      uint32_t expected = Premultiplied(BlockColor(bx, by));
      ++checked;
      transparent += expected == 0;
      if (shown.At(x, y) != expected && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << shown.At(x, y)
                      << ", block (" << std::dec << bx << ", " << by << ") is " << std::hex
                      << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(checked, size.width * size.height / 2);
  EXPECT_GT(transparent, size.width * size.height / 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BackgroundTest,
                         ::testing::Values(WindowSize{399, 267},   // the splash window
                                           WindowSize{450, 450},   // natural size
                                           WindowSize{600, 500}),  // enlarged
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

TEST_F(SkinTest, AttachMakesTheWindowLayeredAndShowsNothingYet) {
  HWND hwnd = Popup(399, 267, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  ASSERT_TRUE(skin_.Attach(hwnd));
  EXPECT_EQ(skin_.GetWindowHandle(), hwnd);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE), WS_EX_LAYERED);  // every other bit cleared
  EXPECT_TRUE(backend_->Find(hwnd)->desc.layered);
  EXPECT_EQ(Prop(hwnd, "PngControl_Time"), reinterpret_cast<HANDLE>(64));
  EXPECT_EQ(Presents(hwnd), 0);
  EXPECT_EQ(Prop(hwnd, "PngControl_BackImage"), nullptr);
}

TEST_F(SkinTest, AttachToANonWindowReturnsFalseAndChangesNothing) {
  HWND attached = Popup(399, 267);
  HWND bystander = Popup(100, 100, WS_EX_TOOLWINDOW);
  HWND destroyed = Popup(100, 100, WS_EX_TOOLWINDOW);
  DestroyWindow(destroyed);
  ASSERT_TRUE(skin_.Attach(attached));
  LONG_PTR attached_style = GetWindowLongA(attached, GWL_EXSTYLE);

  for (HWND bad :
       {static_cast<HWND>(nullptr), destroyed, reinterpret_cast<HWND>(uintptr_t{0x5eed})}) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(bad));
    EXPECT_FALSE(skin_.Attach(bad));
    EXPECT_EQ(skin_.GetWindowHandle(), attached);  // the earlier window stays attached
    EXPECT_EQ(GetWindowLongA(attached, GWL_EXSTYLE), attached_style);
    EXPECT_EQ(GetWindowLongA(bystander, GWL_EXSTYLE), WS_EX_TOOLWINDOW);
    EXPECT_FALSE(backend_->Find(bystander)->desc.layered);
    EXPECT_EQ(Prop(bystander, "PngControl_Time"), nullptr);
  }
}

// The blink timer is set only by the first Attach: setting it again would restart it, so its
// first tick comes 500 ms after the first Attach even when a second one came in between.
TEST_F(SkinTest, AttachingTwiceKeepsTheFirstBlinkTimer) {
  HWND hwnd = Popup(399, 267);
  ASSERT_TRUE(skin_.Attach(hwnd));
  backend_->AdvanceClock(300);
  ASSERT_TRUE(skin_.Attach(hwnd));
  EXPECT_EQ(Prop(hwnd, "PngControl_Time"), reinterpret_cast<HANDLE>(64));

  for (int tick = 0; tick < 3; ++tick) {
    backend_->AdvanceClock(tick == 0 ? 200 : 500);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) << "tick " << tick;
    EXPECT_EQ(msg.wParam, 64u);
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(skin::BlinkTimerProc));
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE));  // only one timer
  }
}

// With no background the picture is fully transparent except for the skinned children.
TEST_F(SkinTest, WindowWithoutBackgroundComposesTransparent) {
  HWND hwnd = Popup(399, 267);
  ASSERT_TRUE(skin_.Attach(hwnd));
  skin::ComposeWindow(hwnd);
  ASSERT_EQ(Presents(hwnd), 1);
  const platform::PixelBuffer& empty = Shown(hwnd);
  ASSERT_EQ(empty.width, 399);
  ASSERT_EQ(empty.height, 267);
  EXPECT_EQ(skin_test::CountPixels(empty, {0, 0, 399, 267}, [](uint32_t p) { return p != 0; }), 0);

  HWND picture = Child(hwnd, "STATIC", 10, 20, 30, 40);
  SetPropA(picture, "PngControl_Type", reinterpret_cast<HANDLE>(2));
  SetPropA(picture, "PngControl_BackType", reinterpret_cast<HANDLE>(1));
  SetPropA(picture, "PngControl_BackImage", SolidImage(5, 5, 0xFF00FF00));
  skin_.SkinChildControls();
  const platform::PixelBuffer& with_child = Shown(hwnd);
  auto green = [](uint32_t p) { return p == 0xFF00FF00; };
  auto not_clear = [](uint32_t p) { return p != 0; };
  EXPECT_EQ(skin_test::CountPixels(with_child, {10, 20, 40, 60}, green), 30 * 40);
  EXPECT_EQ(skin_test::CountPixels(with_child, {0, 0, 399, 267}, not_clear), 30 * 40);
}

struct BadBytes {
  const char* name;
  skin_test::Bytes bytes;
};

// Bytes that do not decode leave the background, the picture and the presentation count alone.
TEST_F(SkinTest, BadBytesReturnFalseAndLeaveThePictureAsItWas) {
  const skin_test::Bytes& png = BlockPng();
  const std::vector<BadBytes> cases = {
      {"empty", {}},
      {"text", {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
      {"signature only", {png.begin(), png.begin() + 8}},
      {"first half of a PNG", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}},
      {"PNG cut inside its last chunk of image data", {png.begin(), png.end() - 16}},
  };
  HWND hwnd = Popup(399, 267);
  ASSERT_TRUE(skin_.Attach(hwnd));
  ASSERT_TRUE(skin_.SetBackImageFromBytes(png));
  const platform::PixelBuffer before = Shown(hwnd);
  HANDLE background = Prop(hwnd, "PngControl_BackImage");

  for (const BadBytes& bad : cases) {
    SCOPED_TRACE(bad.name);
    EXPECT_FALSE(skin_.SetBackImageFromBytes(bad.bytes));
    EXPECT_EQ(Presents(hwnd), 1);
    EXPECT_EQ(Shown(hwnd).pixels, before.pixels);
    EXPECT_EQ(Prop(hwnd, "PngControl_BackImage"), background);
  }
  EXPECT_FALSE(skin_.SetBackImage(nullptr));
  EXPECT_EQ(Presents(hwnd), 1);
  EXPECT_EQ(Prop(hwnd, "PngControl_BackImage"), background);
}

// Decoded backgrounds belong to the library and go when a newer one replaces them; an image a
// caller handed in stays the caller's, even when a window it was shown on is gone.
TEST_F(SkinTest, DecodedBackgroundsAreDisposedWhenReplacedCallerImagesNever) {
  HWND hwnd = Popup(399, 267);
  ASSERT_TRUE(skin_.Attach(hwnd));
  ASSERT_TRUE(skin_.SetBackImageFromBytes(BlockPng()));
  auto* first = static_cast<GpImage*>(Prop(hwnd, "PngControl_BackImage"));
  GpImage* caller = SolidImage(8, 8, 0xFF123456);
  ASSERT_TRUE(skin_.SetBackImage(caller));
  ASSERT_TRUE(skin_.SetBackImageFromBytes(BlockPng()));
  auto* second = static_cast<GpImage*>(Prop(hwnd, "PngControl_BackImage"));
  UINT width = 0;
  EXPECT_NE(GdipGetImageWidth(first, &width), Ok);  // replaced and disposed
  EXPECT_EQ(GdipGetImageWidth(caller, &width), Ok);
  EXPECT_EQ(GdipGetImageWidth(second, &width), Ok);
  EXPECT_EQ(width, 450u);

  DestroyWindow(hwnd);
  EXPECT_FALSE(skin_.SetBackImage(caller));  // no window: false, and the image is left alone
  EXPECT_EQ(GdipGetImageWidth(caller, &width), Ok);
}

// A window of zero width or height has no picture: nothing reaches the backend.
TEST_F(SkinTest, ZeroSizedWindowsComposeNothing) {
  for (WindowSize size : {WindowSize{0, 0}, WindowSize{0, 267}, WindowSize{399, 0}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    HWND hwnd = Popup(size.width, size.height);
    ASSERT_TRUE(skin_.Attach(hwnd));
    EXPECT_TRUE(skin_.SetBackImageFromBytes(BlockPng()));
    skin_.SkinChildControls();
    EXPECT_EQ(skin::ComposeBitmap(hwnd), nullptr);
    skin::ComposeWindow(hwnd);
    EXPECT_EQ(Presents(hwnd), 0);
  }
}

struct BoundsCase {
  const char* name;
  std::optional<int> left, top, width, height;
  RECT expected;  // the window starts at {100, 50, 499, 317}
  bool moved, sized;
};

TEST_F(SkinTest, SetBoundsKeepsWhatIsNotGiven) {
  const BoundsCase cases[] = {
      {"left only", 300, {}, {}, {}, {300, 50, 699, 317}, true, false},
      {"nothing", {}, {}, {}, {}, {100, 50, 499, 317}, false, false},
      {"top only", {}, 10, {}, {}, {100, 10, 499, 277}, true, false},
      {"width only", {}, {}, 200, {}, {100, 50, 300, 317}, false, true},
      {"everything", 0, 0, 10, 20, {0, 0, 10, 20}, true, true},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND hwnd = Popup(399, 267);
    ASSERT_TRUE(skin_.Attach(hwnd));
    skin_test::ReceivedMessages().clear();
    skin_.SetBounds(c.left, c.top, c.width, c.height);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_TRUE(EqualRect(&rect, &c.expected));
    EXPECT_TRUE(EqualRect(&backend_->Find(hwnd)->desc.outer, &c.expected));
    const std::vector<UINT>& got = skin_test::ReceivedMessages();
    EXPECT_EQ(std::count(got.begin(), got.end(), WM_MOVE), c.moved ? 1 : 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), WM_SIZE), c.sized ? 1 : 0);
    DestroyWindow(hwnd);
  }
}

TEST_F(SkinTest, SmallQueriesAndCopiesShareTheHandle) {
  HWND hwnd = Popup(50, 40);
  EXPECT_FALSE(skin_.IsWindowAlive());
  ASSERT_TRUE(skin_.Attach(hwnd));
  std::unique_ptr<skin::PngSkin> copy = skin_.Copy();
  EXPECT_EQ(copy->GetWindowHandle(), hwnd);
  EXPECT_TRUE(copy->IsWindowAlive());
  SetWindowTextA(hwnd, "abc");
  EXPECT_EQ(skin_.SendWindowMessage(WM_GETTEXTLENGTH, 0, 0), 3);
  copy.reset();  // destroying a copy leaves the window attached and alive
  EXPECT_TRUE(skin_.IsWindowAlive());
  DestroyWindow(hwnd);
  EXPECT_FALSE(skin_.IsWindowAlive());
}

// The background the library decoded goes with its window, after the window's own procedure has
// seen the end; an image a caller handed in stays the caller's.
TEST_F(SkinTest, DestroyingTheWindowDisposesOnlyTheBackgroundTheLibraryDecoded) {
  HWND decoded_window = Popup(50, 40);
  ASSERT_TRUE(skin_.Attach(decoded_window));
  ASSERT_TRUE(skin_.Attach(decoded_window));  // a second Attach chains nothing twice
  ASSERT_TRUE(skin_.SetBackImageFromBytes(BlockPng()));
  auto* decoded = static_cast<GpImage*>(Prop(decoded_window, skin::property::kOwnedBackImage));
  ASSERT_NE(decoded, nullptr);
  HWND given_window = Popup(50, 40);
  ASSERT_TRUE(skin_.Attach(given_window));
  GpImage* given = skin::LoadImageFromBytes(BlockPng());
  ASSERT_NE(given, nullptr);
  ASSERT_TRUE(skin_.SetBackImage(given));

  skin_test::ReceivedMessages().clear();
  DestroyWindow(decoded_window);
  DestroyWindow(given_window);
  const std::vector<UINT>& got = skin_test::ReceivedMessages();
  EXPECT_EQ(std::count(got.begin(), got.end(), WM_NCDESTROY), 2);
  UINT width = 0;
  EXPECT_EQ(GdipGetImageWidth(decoded, &width), InvalidParameter);
  EXPECT_EQ(GdipGetImageWidth(given, &width), Ok);
  EXPECT_EQ(GdipDisposeImage(given), Ok);
}

TEST(MakeArgb, ColourBytesSwapAndAlphaOnTop) {
  struct Case {
    COLORREF color;
    int alpha;
    ARGB expected;
  };
  const Case cases[] = {
      {0x00332211, 255, 0xFF112233},   {0x00332211, 0, 0x00112233},
      {0xAB332211, 128, 0x80112233},    // the colour's top byte is ignored
      {0x000000FF, 255, 0xFFFF0000},    // COLORREF red
      {0x00FF0000, 255, 0xFF0000FF},    // COLORREF blue
      {0x00332211, 0x1FF, 0xFF112233},  // only the low 8 bits of alpha survive
      {0xFFFFFFFF, -1, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(skin::MakeArgb(c.color, c.alpha), c.expected)
        << std::hex << c.color << " " << c.alpha;
  }
}

}  // namespace
