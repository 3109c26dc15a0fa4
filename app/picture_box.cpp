// The picture box: keeps a copy of the bytes last set, decodes them (JPEG, BMP, GIF, icon,
// cursor, PCX; recognised by their first bytes) and paints the picture at its natural size from
// the inner area's top-left corner over the face colour, cut at the inner area's edges.
#include <optional>

#include "app/frame.h"
#include "app/control_state.h"
#include "app/frame_state.h"
#include "platform/codecs/decode_image.h"
#include "platform/win32/gdi.h"

namespace app {
namespace {

struct PictureBox {
  Bytes bytes;
  std::optional<platform::codecs::DecodedImage> image;
  void Configure(const ControlDefinition&) {}
};

// One opaque pixel: the picture's pixel over the face colour (the picture may carry alpha).
uint32_t OverFace(uint32_t argb, COLORREF face) {
  uint32_t a = argb >> 24;
  auto mix = [a](uint32_t top, uint32_t bottom) { return (top * a + bottom * (255 - a) + 127) / 255; };
  uint32_t r = mix((argb >> 16) & 0xFF, GetRValue(face));
  uint32_t g = mix((argb >> 8) & 0xFF, GetGValue(face));
  uint32_t b = mix(argb & 0xFF, GetBValue(face));
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

void PaintPicture(HDC hdc, const platform::codecs::DecodedImage& image, const RECT& inner) {
  int width = std::min<int>(image.width, inner.right);
  int height = std::min<int>(image.height, inner.bottom);
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib == nullptr || bits == nullptr) {
    if (dib != nullptr) DeleteObject(dib);
    return;
  }
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto* pixels = static_cast<uint32_t*>(bits);
  const std::vector<uint32_t>& source = image.frames.front().argb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<size_t>(y) * width + x] = OverFace(source[static_cast<size_t>(y) * image.width + x], face);
    }
  }
  HDC memory = CreateCompatibleDC(hdc);
  HGDIOBJ previous = SelectObject(memory, dib);
  BitBlt(hdc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(dib);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(hwnd, &paint);
  RECT inner;
  GetClientRect(hwnd, &inner);
  FillRect(hdc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  auto* state = StateOf<PictureBox>(hwnd);
  if (state != nullptr && state->image) PaintPicture(hdc, *state->image, inner);
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK PictureBoxProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (LRESULT result; HandleStateLifetime<PictureBox>(hwnd, msg, lparam, &result)) return result;
  switch (msg) {
    case WM_CREATE:
      AnnotatePicture(hwnd, std::nullopt);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

void RegisterPictureBoxClass() { RegisterControlClass(kPictureBoxClass, PictureBoxProc); }

void SetPicture(std::string_view window, std::string_view control, const Bytes& bytes) {
  HWND hwnd = ControlHandle(window, control);
  auto* state = StateOf<PictureBox>(hwnd);
  if (state == nullptr) return;
  state->bytes = bytes;
  // Bytes that do not decode are kept all the same; the box then shows only its background.
  state->image = bytes.empty() ? std::nullopt
                               : platform::codecs::DecodeImage(bytes, platform::codecs::kPictureBoxFormats);
  InvalidateRect(hwnd, nullptr, TRUE);
  AnnotatePicture(hwnd, state->image ? std::optional(SIZE{state->image->width, state->image->height})
                                     : std::nullopt);
}

Bytes ReadPicture(std::string_view window, std::string_view control) {
  auto* state = StateOf<PictureBox>(ControlHandle(window, control));
  return state != nullptr ? state->bytes : Bytes{};
}

}  // namespace app
