// The fixture of the skin tests: a fresh headless backend per test, the skin library started
// once for the process as the program does, frameless top-level windows to attach, and helpers
// that make test pictures in code and read the pictures the backend was given.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "headless_fixture.h"
#include "platform/win32/gdiplus.h"
#include "skin/png_skin.h"

namespace skin_test {

using Bytes = std::vector<uint8_t>;

// A straight-alpha 0xAARRGGBB colour as the backend holds it: premultiplied, rounded.
uint32_t Premultiplied(ARGB straight);

// A 450 x 450 8-bit RGBA PNG of 5 x 5 blocks of 90 pixels; block (bx, by) has BlockColor.
// Some blocks are fully transparent and one is half transparent.
ARGB BlockColor(int bx, int by);
constexpr int kBlockPngSide = 450;
constexpr int kBlockSide = 90;
const Bytes& BlockPng();

// The pixels of `area` (rectangle in picture coordinates, clipped to it) that `match` accepts.
int CountPixels(const platform::PixelBuffer& picture, const RECT& area,
                const std::function<bool(uint32_t)>& match);
// Opaque-ish pixels whose red channel clearly dominates: text drawn in red.
bool IsReddish(uint32_t premultiplied);

// Messages that the windows made by SkinTest::Popup received, in order.
std::vector<UINT>& ReceivedMessages();

}  // namespace skin_test

class SkinTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A visible frameless top-level window of the test class at (100, 50).
  HWND Popup(int width, int height, DWORD ex_style = 0);
  // A visible child window of `parent` at (x, y) of its client area.
  HWND Child(HWND parent, const char* class_name, int x, int y, int width, int height,
             DWORD style = 0);
  // A w x h image of one straight ARGB colour; disposed when the test ends.
  GpImage* SolidImage(int width, int height, ARGB color);
  // A w x h image whose left half is `left` and right half is `right`; disposed at the end.
  GpImage* TwoColorImage(int width, int height, ARGB left, ARGB right);

  // The last picture the backend was given for a layered window, and how many it was given.
  const platform::PixelBuffer& Shown(HWND hwnd) const;
  int Presents(HWND hwnd) const;

  skin::PngSkin skin_;

 private:
  std::vector<GpImage*> images_;
};
