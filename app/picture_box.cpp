// The picture box: keeps a copy of the bytes last set, decodes them (JPEG, BMP, GIF, icon,
// cursor, PCX; recognised by their first bytes) and paints the picture at its natural size from
// the inner area's top-left corner over the face colour, cut at the inner area's edges.
#include <cstring>
#include <memory>
#include <optional>

#include "app/control_state.h"
#include "app/frame.h"
#include "app/frame_state.h"
#include "base/owned.h"
#include "platform/win32/gdi.h"
#include "platform/win32/kernel.h"
#include "platform/win32/olectl.h"

namespace app {
namespace {

using PicturePtr = base::ComRef<IPicture>;

struct PictureBox {
  static constexpr const char* kClassName = kPictureBoxClass;
  Bytes bytes;
  PicturePtr picture;
  SIZE size{};  // the picture's natural size in pixels
  void Configure(const ControlDefinition&) {}
};

constexpr int kPixelsPerInch = 96;
constexpr int kHimetricPerInch = 2540;

// Decodes the bytes through OLE; nullptr when they are no picture OLE knows.
PicturePtr LoadPicture(const Bytes& bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) return nullptr;
  if (void* data = GlobalLock(block)) {
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  IStream* made = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &made))) {
    GlobalFree(block);
    return nullptr;
  }
  const base::ComRef<IStream> stream(made);
  void* picture = nullptr;
  HRESULT hr =
      OleLoadPicture(stream.get(), static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, &picture);
  return SUCCEEDED(hr) ? PicturePtr(static_cast<IPicture*>(picture)) : nullptr;
}

SIZE PixelSizeOf(IPicture* picture) {
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  picture->get_Width(&width);
  picture->get_Height(&height);
  return {MulDiv(width, kPixelsPerInch, kHimetricPerInch),
          MulDiv(height, kPixelsPerInch, kHimetricPerInch)};
}

// At its natural size from the top-left corner, over the face colour already painted; the
// window's own edges cut it.
void PaintPicture(HDC hdc, const PictureBox& box) {
  OLE_XSIZE_HIMETRIC width = 0;
  OLE_YSIZE_HIMETRIC height = 0;
  box.picture->get_Width(&width);
  box.picture->get_Height(&height);
  box.picture->Render(hdc, 0, 0, box.size.cx, box.size.cy, 0, height, width, -height, nullptr);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(hwnd, &paint);
  RECT inner;
  GetClientRect(hwnd, &inner);
  FillRect(hdc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  auto* state = StateOf<PictureBox>(hwnd);
  if (state != nullptr && state->picture) PaintPicture(hdc, *state);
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

namespace {

// Keeps the bytes, shows what they decode to and tells assistive technology once: the
// picture's size, or that there is none and, when known, why.
void ShowPicture(std::string_view window, std::string_view control, const Bytes& bytes,
                 std::string_view why_none_utf8) {
  HWND hwnd = CheckedControl(window, control, ControlKind::kPictureBox);
  auto* state = StateOf<PictureBox>(hwnd);
  if (state == nullptr) return;
  state->bytes = bytes;
  // Bytes that do not decode are kept all the same; the box then shows only its background.
  state->picture = LoadPicture(bytes);
  state->size = state->picture ? PixelSizeOf(state->picture.get()) : SIZE{};
  InvalidateRect(hwnd, nullptr, TRUE);
  AnnotatePicture(hwnd, state->picture ? std::optional(state->size) : std::nullopt, why_none_utf8);
}

}  // namespace

void SetPicture(std::string_view window, std::string_view control, const Bytes& bytes) {
  ShowPicture(window, control, bytes, {});
}

void ClearPicture(std::string_view window, std::string_view control, std::string_view why_utf8) {
  ShowPicture(window, control, Bytes(), why_utf8);
}

Bytes ReadPicture(std::string_view window, std::string_view control) {
  auto* state = StateOf<PictureBox>(CheckedControl(window, control, ControlKind::kPictureBox));
  return state != nullptr ? state->bytes : Bytes{};
}

}  // namespace app
