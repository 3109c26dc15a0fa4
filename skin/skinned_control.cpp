// The painter of marked child controls and the subclass procedures of image buttons and edit
// boxes.
#include "skin/skinned_control.h"

#include <cstdint>
#include <string>

#include "skin/caret_state.h"
#include "skin/compose_window.h"
#include "skin/skin_font.h"
#include "skin/skin_library.h"
#include "skin/skin_properties.h"

namespace skin {
namespace {

// Draws one marked child into its parent's picture and keeps that picture current as buttons and
// edit boxes receive input. PaintSkinnedControl reads images, colours and state from the child's
// window properties, so nothing is cached here between paints. The subclass procedures update that
// state, or let the edit box change its text, and then call ComposeWindow on the parent. They
// forward each message to the procedure stored under kChildWndProc, which must therefore stay set
// while a child is subclassed.
COLORREF ColorProperty(HWND hwnd, const char* name) {
  // The cast keeps the low 32 bits, so a property stored as -1 in a 64-bit process still equals
  // kNoColor.
  return static_cast<COLORREF>(PropertyValue(hwnd, name));
}
int AlphaProperty(HWND hwnd, const char* name) {
  return static_cast<int>(PropertyValue(hwnd, name));
}
DrawState DrawStateOf(HWND button) {
  // A button whose state was never stored reads as 0, which is kNormal.
  return static_cast<DrawState>(PropertyValue(button, property::kDrawState));
}
GpImage* ImageProperty(HWND hwnd, const char* name) {
  return static_cast<GpImage*>(GetPropA(hwnd, name));
}

// A control's rectangle in pixels, placed in the parent's client coordinates.
struct Box {
  REAL x, y, w, h;
};

// Draws the image as the back type says. False when it was larger than the control at natural
// size, which ends the painting of the control.
bool DrawFitted(GpGraphics* graphics, GpImage* image, BackType back_type, const Box& box) {
  REAL iw = 0, ih = 0;
  GdipGetImageDimension(image, &iw, &ih);
  if (back_type == BackType::kStretch) {
    GdipDrawImageRect(graphics, image, box.x, box.y, box.w, box.h);
  } else if (back_type == BackType::kFitCentred) {
    // A 200x100 image in a 100x100 box is fitted to 100x50, and the offsets (0, 25) centre it.
    int fw = 0, fh = 0;
    FitWithin(static_cast<int>(iw), static_cast<int>(ih), static_cast<int>(box.w),
              static_cast<int>(box.h), &fw, &fh);
    int ox = (static_cast<int>(box.w) - fw) / 2, oy = (static_cast<int>(box.h) - fh) / 2;
    GdipDrawImageRect(graphics, image, box.x + ox, box.y + oy, static_cast<REAL>(fw),
                      static_cast<REAL>(fh));
  } else if (iw - box.w > 0.0000001f || ih - box.h > 0.0000001f) {
    // Copies a box-sized area from the image's top left corner without scaling, so the excess is
    // cut off. For an edit box the false result also means that no border or text is drawn.
    GdipDrawImagePointRect(graphics, image, box.x, box.y, 0, 0, box.w, box.h, UnitPixel);
    return false;
  } else {
    GdipDrawImageRect(graphics, image, box.x, box.y, iw, ih);
  }
  return true;
}

void FillEditBackground(HWND child, GpGraphics* graphics, const Box& box) {
  COLORREF color = ColorProperty(child, property::kBackColor);
  // A missing colour property reads as 0, which is black and not kNoColor; a missing alpha is 0
  // too, so the fill is then fully transparent.
  if (color == kNoColor) return;
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(MakeArgb(color, AlphaProperty(child, property::kBackAlpha)), &brush);
  GdipFillRectangle(graphics, brush, box.x, box.y, box.w, box.h);
  GdipDeleteBrush(brush);
}

void DrawEditBorder(HWND child, GpGraphics* graphics, const Box& box) {
  COLORREF color = ColorProperty(child, property::kBorderColor);
  if (color == kNoColor) return;
  GpPen* pen = nullptr;
  GdipCreatePen1(MakeArgb(color, AlphaProperty(child, property::kBorderAlpha)), 1.0f, UnitWorld,
                 &pen);
  GdipDrawRectangle(graphics, pen, box.x, box.y, box.w, box.h);
  GdipDeletePen(pen);
}

void DrawEditText(HWND child, GpGraphics* graphics, const Box& box) {
  int length = GetWindowTextLengthA(child);
  // One byte more than the reported length, because GetWindowTextA also writes a terminator. The
  // reported length can exceed the real text; the surplus stays zero and the conversion stops at
  // the first zero.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(child, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  if (text.empty()) return;
  base::Bytes wide = TextToWideBytes(text);
  // Keeps the text 2 pixels clear of each edge: a 100x20 box at (10, 5) gives a 96x16 layout at
  // (12, 7).
  RectF layout{box.x + 2, box.y + 2, box.w - 4, box.h - 4};
  SkinFont font;
  font.CreateFromWindow(child);
  SkinStringFormat format;
  format.Create(StringFormatFlagsNoWrap | StringFormatFlagsNoFitBlackBox);
  format.SetAlignments(StringAlignmentNear, StringAlignmentCenter);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(MakeArgb(ColorProperty(child, property::kTextColor), 255), &brush);
  // The byte count includes the terminating zero, which must not be drawn: "abc" converts to 8
  // bytes, so 8 / 2 - 1 = 3 units.
  INT units = static_cast<INT>(wide.size() / 2) - 1;
  GdipDrawString(graphics, reinterpret_cast<const WCHAR*>(wide.data()), units, font.GetHandle(),
                 &layout, format.GetHandle(), brush);
  GdipDeleteBrush(brush);
}

WNDPROC ReplacedProc(HWND hwnd) {
  return reinterpret_cast<WNDPROC>(GetPropA(hwnd, property::kChildWndProc));
}

// The state is stored before composing because the painter picks the button's image from this
// property.
void SetDrawState(HWND button, DrawState state) {
  SetPropA(button, property::kDrawState, AsProperty(static_cast<uintptr_t>(state)));
  ComposeWindow(GetParent(button));
}

}  // namespace

void PaintSkinnedControl(HWND parent, HWND child, GpGraphics* graphics) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // GetWindowRect reports screen coordinates, while the picture is drawn relative to the parent: a
  // child at (300, 200) under a client origin of (250, 150) lands at (50, 50).
  POINT position{rect.left, rect.top};
  ScreenToClient(parent, &position);
  Box box{static_cast<REAL>(position.x), static_cast<REAL>(position.y),
          static_cast<REAL>(rect.right - rect.left), static_cast<REAL>(rect.bottom - rect.top)};
  const auto type = static_cast<ControlType>(PropertyValue(child, property::kType));
  const auto back_type = static_cast<BackType>(PropertyValue(child, property::kBackType));
  GpImage* image = nullptr;
  if (type == ControlType::kPicture) {
    image = ImageProperty(child, property::kBackImage);
  } else if (type == ControlType::kImageButton) {
    image = ImageForDrawState(child, DrawStateOf(child));
  } else if (type == ControlType::kEditBox) {
    image = ImageProperty(child, property::kBackImage);
    // Filled before the image is drawn, so the image lies over the colour and the border and text
    // come on top of both.
    FillEditBackground(child, graphics, box);
  }
  if (image != nullptr && !DrawFitted(graphics, image, back_type, box)) return;
  if (type != ControlType::kEditBox) return;
  DrawEditBorder(child, graphics, box);
  DrawEditText(child, graphics, box);
}

// A state without its own image falls back to the normal one, so a button may supply just that;
// the result is null when the normal image is missing too.
GpImage* ImageForDrawState(HWND child, DrawState state) {
  const char* name = nullptr;
  switch (state) {
    case DrawState::kOver:
      name = property::kOverImage;
      break;
    case DrawState::kDown:
      name = property::kDownImage;
      break;
    case DrawState::kDisabled:
      name = property::kDisabledImage;
      break;
    default:
      break;
  }
  GpImage* image = name != nullptr ? ImageProperty(child, name) : nullptr;
  return image != nullptr ? image : ImageProperty(child, property::kNormalImage);
}

// Shrinks to the box keeping the proportions, and never enlarges. Width is limited first, and the
// height test then uses the reduced height: 300x200 into 100x50 becomes 100x66, then 75x50.
// Fractions are cut off, and the products are formed in double so that large sizes do not overflow
// an int.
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
  const DrawState state = DrawStateOf(hwnd);
  switch (msg) {
    case WM_MOUSEMOVE:
      // Mouse moves arrive continuously, so the picture is recomposed just on entry, and a pressed
      // button keeps its look while the pointer moves. TME_LEAVE reports one leave per request, so
      // it is requested again at each entry.
      if (state != DrawState::kOver && state != DrawState::kDown) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
        SetDrawState(hwnd, DrawState::kOver);
      }
      break;
    case WM_MOUSELEAVE:
      SetDrawState(hwnd, DrawState::kNormal);
      break;
    case WM_LBUTTONDOWN:
      SetDrawState(hwnd, DrawState::kDown);
      break;
    case WM_LBUTTONUP:
      // Here state is the value from before this message. A release after a press shows kOver, as
      // the pointer is still on the button; if it left in between, WM_MOUSELEAVE has already set
      // kNormal and the release keeps that.
      SetDrawState(hwnd, state == DrawState::kDown ? DrawState::kOver : DrawState::kNormal);
      break;
    case WM_ENABLE:
      SetDrawState(hwnd, wparam ? DrawState::kNormal : DrawState::kDisabled);
      break;
    default:
      break;
  }
  // The replaced procedure runs after the new look is composed, so whatever it does on a click
  // starts with the button already redrawn.
  return CallWindowProcA(replaced, hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK SkinEditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  WNDPROC replaced = ReplacedProc(hwnd);
  HWND parent = GetParent(hwnd);
  bool recompose = false;
  switch (msg) {
    case WM_SETFOCUS:
      // Focus is recorded before the message is forwarded, and so before ComposeWindow runs, since
      // the composition depends on which edit box has the focus.
      FocusEdit(parent, hwnd);
      recompose = true;
      break;
    case WM_KILLFOCUS:
      UnfocusEdit(parent, hwnd);
      recompose = true;
      break;
    case WM_DESTROY:
      UnfocusEdit(parent, hwnd);  // a destroyed box leaves no caret behind
      break;
    // These messages can change the text, so each one leads to a recomposition even if the text
    // turns out the same.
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
  LRESULT result = CallWindowProcA(replaced, hwnd, msg, wparam, lparam);
  if (recompose) ComposeWindow(parent);
  return result;
}

}  // namespace skin
