// The painter of marked child controls and the subclass procedures of image buttons and edit
// boxes.
#include "skin/skinned_control.h"

#include <cstdint>
#include <string>

#include "skin/caret_state.h"
#include "skin/compose_window.h"
#include "skin/skin_font.h"
#include "skin/skin_library.h"

namespace skin {
namespace {

constexpr COLORREF kNoColor = 0xFFFFFFFF;

uintptr_t Property(HWND hwnd, const char* name) { return reinterpret_cast<uintptr_t>(GetPropA(hwnd, name)); }
COLORREF ColorProperty(HWND hwnd, const char* name) { return static_cast<COLORREF>(Property(hwnd, name)); }
int AlphaProperty(HWND hwnd, const char* name) { return static_cast<int>(Property(hwnd, name)); }
GpImage* ImageProperty(HWND hwnd, const char* name) { return static_cast<GpImage*>(GetPropA(hwnd, name)); }

struct Box {
  REAL x, y, w, h;
};

// Draws the image as backType says. False when it was larger than the control at natural size,
// which ends the painting of the control.
bool DrawFitted(GpGraphics* graphics, GpImage* image, uintptr_t back_type, const Box& box) {
  REAL iw = 0, ih = 0;
  GdipGetImageDimension(image, &iw, &ih);
  if (back_type == 1) {
    GdipDrawImageRect(graphics, image, box.x, box.y, box.w, box.h);
  } else if (back_type == 2) {
    int fw = 0, fh = 0;
    FitWithin(static_cast<int>(iw), static_cast<int>(ih), static_cast<int>(box.w), static_cast<int>(box.h), &fw, &fh);
    int ox = (static_cast<int>(box.w) - fw) / 2, oy = (static_cast<int>(box.h) - fh) / 2;
    GdipDrawImageRect(graphics, image, box.x + ox, box.y + oy, static_cast<REAL>(fw), static_cast<REAL>(fh));
  } else if (iw - box.w > 0.0000001f || ih - box.h > 0.0000001f) {
    GdipDrawImagePointRect(graphics, image, box.x, box.y, 0, 0, box.w, box.h, UnitPixel);
    return false;
  } else {
    GdipDrawImageRect(graphics, image, box.x, box.y, iw, ih);
  }
  return true;
}

void FillEditBackground(HWND child, GpGraphics* graphics, const Box& box) {
  COLORREF color = ColorProperty(child, "PngControl_BackColor");
  if (color == kNoColor) return;
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(MakeArgb(color, AlphaProperty(child, "PngControl_BackAlpha")), &brush);
  GdipFillRectangle(graphics, brush, box.x, box.y, box.w, box.h);
  GdipDeleteBrush(brush);
}

void DrawEditBorder(HWND child, GpGraphics* graphics, const Box& box) {
  COLORREF color = ColorProperty(child, "PngControl_OrderColor");
  if (color == kNoColor) return;
  GpPen* pen = nullptr;
  GdipCreatePen1(MakeArgb(color, AlphaProperty(child, "PngControl_OrderAlpha")), 1.0f, UnitWorld, &pen);
  GdipDrawRectangle(graphics, pen, box.x, box.y, box.w, box.h);
  GdipDeletePen(pen);
}

void DrawEditText(HWND child, GpGraphics* graphics, const Box& box) {
  int length = GetWindowTextLengthA(child);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(child, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  if (text.empty()) return;
  kestrune::Bytes wide = TextToWideBytes(text);
  RectF layout{box.x + 2, box.y + 2, box.w - 4, box.h - 4};
  SkinFont font;
  font.CreateFromWindow(child);
  SkinStringFormat format;
  format.Create(StringFormatFlagsNoWrap | StringFormatFlagsNoFitBlackBox);
  format.SetAlignments(StringAlignmentNear, StringAlignmentCenter);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(MakeArgb(ColorProperty(child, "PngControl_TextColor"), 255), &brush);
  INT units = static_cast<INT>(wide.size() / 2) - 1;
  GdipDrawString(graphics, reinterpret_cast<const WCHAR*>(wide.data()), units, font.GetHandle(), &layout,
                 format.GetHandle(), brush);
  GdipDeleteBrush(brush);
}

WNDPROC ReplacedProc(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetPropA(hwnd, "PngControl_ChildWndProc")); }

void SetDrawState(HWND button, int state) {
  SetPropA(button, "Vorel_DrawState", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(state)));
  ComposeWindow(GetParent(button));
}

}  // namespace

void PaintSkinnedControl(HWND parent, HWND child, GpGraphics* graphics) {
  RECT rect{};
  GetWindowRect(child, &rect);
  POINT position{rect.left, rect.top};
  ScreenToClient(parent, &position);
  Box box{static_cast<REAL>(position.x), static_cast<REAL>(position.y), static_cast<REAL>(rect.right - rect.left),
          static_cast<REAL>(rect.bottom - rect.top)};
  uintptr_t type = Property(child, "PngControl_Type");
  uintptr_t back_type = Property(child, "PngControl_BackType");
  GpImage* image = nullptr;
  if (type == 2) {
    image = ImageProperty(child, "PngControl_BackImage");
  } else if (type == 3) {
    image = ImageForDrawState(child, static_cast<int>(Property(child, "Vorel_DrawState")));
  } else if (type == 4) {
    image = ImageProperty(child, "PngControl_BackImage");
    FillEditBackground(child, graphics, box);
  }
  if (image != nullptr && !DrawFitted(graphics, image, back_type, box)) return;
  if (type != 4) return;
  DrawEditBorder(child, graphics, box);
  DrawEditText(child, graphics, box);
}

GpImage* ImageForDrawState(HWND child, int state) {
  const char* names[] = {nullptr, "PngControl_OverlImage", "PngControl_DownImage", "PngControl_DisableImage"};
  GpImage* image = state >= 1 && state <= 3 ? ImageProperty(child, names[state]) : nullptr;
  return image != nullptr ? image : ImageProperty(child, "PngControl_NormalImage");
}

void FitWithin(int iw, int ih, int bw, int bh, int* out_width, int* out_height) {
  int fw = iw, fh = ih;
  if (iw > bw) {
    fw = bw;
    fh = static_cast<int>(static_cast<double>(ih) * bw / iw);
  }
  if (fh > bh) {
    fw = static_cast<int>(static_cast<double>(fw) * bh / fh);
    fh = bh;
  }
  *out_width = fw;
  *out_height = fh;
}

LRESULT CALLBACK SkinButtonProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WNDPROC replaced = ReplacedProc(hwnd);
  int state = static_cast<int>(Property(hwnd, "Vorel_DrawState"));
  switch (msg) {
    case WM_MOUSEMOVE:
      if (state != 1 && state != 2) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        SetDrawState(hwnd, 1);
      }
      break;
    case WM_MOUSELEAVE:
      SetDrawState(hwnd, 0);
      break;
    case WM_LBUTTONDOWN:
      SetDrawState(hwnd, 2);
      break;
    case WM_LBUTTONUP:
      SetDrawState(hwnd, state == 2 ? 1 : 0);
      break;
    case WM_ENABLE:
      SetDrawState(hwnd, wparam ? 0 : 3);
      break;
    default:
      break;
  }
  return CallWindowProcA(replaced, hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK SkinEditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WNDPROC replaced = ReplacedProc(hwnd);
  CaretState& caret = Caret();
  bool recompose = false;
  switch (msg) {
    case WM_SETFOCUS:
      caret.blink_phase = 0;
      caret.caret_window = GetParent(hwnd);
      caret.focused_edit = hwnd;
      recompose = true;
      break;
    case WM_KILLFOCUS:
      caret.focused_edit = nullptr;
      caret.caret_window = nullptr;
      recompose = true;
      break;
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_SETTEXT:
    case WM_CUT:
    case WM_PASTE:
    case WM_KEYDOWN:
    case WM_LBUTTONUP:
      recompose = true;
      break;
    default:
      break;
  }
  // The edit box handles the message first, so the recomposition shows its new text.
  HWND parent = GetParent(hwnd);
  LRESULT result = CallWindowProcA(replaced, hwnd, msg, wparam, lparam);
  if (recompose) ComposeWindow(parent);
  return result;
}

}  // namespace skin
