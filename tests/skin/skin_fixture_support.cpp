// The skin tests' fixture and picture helpers.
#include <png.h>

#include <algorithm>

#include "platform/backend/headless/headless_backend.h"
#include "skin/caret_state.h"
#include "skin/skin_library.h"
#include "skin_fixture.h"
#include "tests/support/picture_encoders.h"

namespace skin_test {

// Alpha is kept and each colour byte is scaled by it; doubling and adding 255 before dividing by
// 510 rounds to nearest in integers. 0x80204080 becomes 0x80102040: for red, 32 * 128 * 2 + 255 =
// 8447, and 8447 / 510 = 16.
uint32_t Premultiplied(ARGB straight) {
  uint32_t a = straight >> 24;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t c = (straight >> shift) & 0xFF;
    out |= ((c * a * 2 + 255) / 510) << shift;  // c * a / 255, rounded
  }
  return out;
}

// Block coordinates run from 0 to 4, so red and green reach at most 240 and blue 190; no channel
// spills into the next byte.
ARGB BlockColor(int bx, int by) {
  if (bx == 2 && by == 2) return 0x80204080;  // half transparent
  // Coordinate sums 3 and 7 land here. Premultiplied turns this colour into 0, whatever its colour
  // bits.
  if ((bx + by) % 4 == 3) return 0x00FF00FF;  // transparent, colour bits set
  return 0xFF000000u | static_cast<ARGB>(bx * 60) << 16 | static_cast<ARGB>(by * 60) << 8 |
         static_cast<ARGB>(30 + (bx + by) * 20);
}

const Bytes& BlockPng() {
  // Encoded on the first call and kept for the process, so the returned reference stays valid
  // across tests.
  static const Bytes png = [] {
    test_support::PngPicture picture;
    picture.width = kBlockPngSide;
    picture.height = kBlockPngSide;
    picture.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int y = 0; y < kBlockPngSide; ++y) {
      Bytes row;
      for (int x = 0; x < kBlockPngSide; ++x) {
        ARGB c = BlockColor(x / kBlockSide, y / kBlockSide);
        // PNG stores its samples as red, green, blue, alpha, while ARGB has alpha in the top byte.
        row.insert(row.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                               static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 24)});
      }
      picture.rows.push_back(std::move(row));
    }
    return test_support::EncodePng(picture);
  }();
  return png;
}

// Right and bottom are exclusive: {-5, 0, 10, 1} visits x 0 to 9 of row 0. An area outside the
// picture counts 0.
int CountPixels(const platform::PixelBuffer& picture, const RECT& area,
                const std::function<bool(uint32_t)>& match) {
  int count = 0;
  for (int y = std::max(0, static_cast<int>(area.top));
       y < std::min(picture.height, static_cast<int>(area.bottom)); ++y) {
    for (int x = std::max(0, static_cast<int>(area.left));
         x < std::min(picture.width, static_cast<int>(area.right)); ++x) {
      count += match(picture.At(x, y)) ? 1 : 0;
    }
  }
  return count;
}

std::vector<UINT>& ReceivedMessages() {
  static std::vector<UINT> messages;
  return messages;
}

bool IsReddish(uint32_t p) {
  // The limits apply to premultiplied bytes, so faint edge pixels of red text drop out: 0x80800000
  // passes, 0x7F7F0000 does not.
  uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return a >= 128 && r >= 128 && g < 80 && b < 80;
}

}  // namespace skin_test

namespace {

constexpr char kTestClass[] = "SkinTestWindow";

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Recorded before the default handling, so a message sent from within it is listed after the one
  // that caused it.
  skin_test::ReceivedMessages().push_back(msg);
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace

void SkinTest::SetUp() {
  HeadlessTest::SetUp();
  // Each test's backend starts the layer clean (GDI+ not started), so the library starts anew.
  skin::InitSkinLibrary();
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = kTestClass;
  RegisterClassExA(&wc);
  // The list outlives each test, so messages of an earlier test would otherwise still be in it.
  skin_test::ReceivedMessages().clear();
}

void SkinTest::TearDown() {
  // The images are GDI+ objects, so they go before the library is shut down, and the base fixture
  // goes last, in reverse of SetUp.
  for (GpImage* image : images_) GdipDisposeImage(image);
  images_.clear();
  skin::ExitSkinLibrary();
  HeadlessTest::TearDown();
}

HWND SkinTest::Popup(int width, int height, DWORD ex_style) {
  HWND hwnd = CreateWindowExA(ex_style, kTestClass, "", WS_POPUP | WS_VISIBLE, 100, 50, width,
                              height, nullptr, nullptr, nullptr, nullptr);
  // Handles what creation queued, so it does not mix with what the test does next.
  DrainMessages();
  return hwnd;
}

HWND SkinTest::Child(HWND parent, const char* class_name, int x, int y, int width, int height,
                     DWORD style) {
  HWND hwnd = CreateWindowExA(0, class_name, "", WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                              parent, nullptr, nullptr, nullptr);
  DrainMessages();
  return hwnd;
}

GpImage* SkinTest::SolidImage(int width, int height, ARGB color) {
  return TwoColorImage(width, height, color, color);
}

GpImage* SkinTest::TwoColorImage(int width, int height, ARGB left, ARGB right) {
  std::vector<ARGB> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // i % width is the column. With an odd width the right part is wider: width 5 gives 2 left and
    // 3 right columns.
    pixels[i] = static_cast<int>(i % width) < width / 2 ? left : right;
  }
  GpBitmap* bitmap = nullptr;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
  // return one.
  EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(pixels.data()), &bitmap),
            Ok);
  images_.push_back(bitmap);
  return bitmap;
}

const platform::PixelBuffer& SkinTest::Shown(HWND hwnd) const {
  // Gives callers a valid reference to an empty picture when the backend does not know the window.
  static const platform::PixelBuffer none;
  const auto* native = backend_->Find(hwnd);
  return native != nullptr ? native->layered_picture : none;
}

// The count runs from the window's creation, so tests compare it before and after a step.
int SkinTest::Presents(HWND hwnd) const {
  const auto* native = backend_->Find(hwnd);
  return native != nullptr ? native->layered_presents : 0;
}
