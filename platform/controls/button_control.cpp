// The built-in "BUTTON" class for push buttons: a raised face that looks pressed while the mouse
// is held down inside it or Space is held, a focus rectangle while focused, a caption centred (and
// wrapped with BS_MULTILINE), and BN_CLICKED to the parent for a completed click.
#include "platform/controls/button_control.h"

#include <string>

#include "platform/backend/layer_state.h"
#include "platform/controls/control_common.h"
#include "platform/controls/control_state.h"

namespace platform::controls {
namespace {

struct ButtonState {
  HFONT font = nullptr;
  bool pushed = false;      // drawn pressed
  bool tracking = false;    // the left button went down inside and holds the capture
  bool space_down = false;  // Space went down while focused
  bool focused = false;
};

ControlStates<ButtonState>& Buttons() { return LayerPart<ControlStates<ButtonState>>(); }

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }
bool IsDefault(HWND hwnd) { return (Style(hwnd) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
  if (state.pushed == pushed) return;
  state.pushed = pushed;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- Painting ---------------------------------------------------------------------------------

// The caption's flags for DrawTextA from the BS_* alignment bits; push buttons centre by default.
UINT CaptionFormat(DWORD style) {
  UINT format = 0;
  DWORD horizontal = style & BS_CENTER;
  if (horizontal == BS_LEFT)
    format |= DT_LEFT;
  else if (horizontal == BS_RIGHT)
    format |= DT_RIGHT;
  else
    format |= DT_CENTER;
  format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  return format;
}

// Draws the caption inside `box`, placed vertically by BS_TOP, BS_BOTTOM or (by default) centred.
void DrawCaption(HDC hdc, const std::string& caption, RECT box, DWORD style) {
  UINT format = CaptionFormat(style);
  RECT measured = box;
  DrawTextA(hdc, caption.c_str(), -1, &measured, format | DT_CALCRECT);
  int text_height = measured.bottom - measured.top;
  DWORD vertical = style & BS_VCENTER;
  if (vertical == BS_BOTTOM) {
    box.top = box.bottom - text_height;
  } else if (vertical != BS_TOP) {
    box.top += (box.bottom - box.top - text_height) / 2;
  }
  box.bottom = box.top + text_height;
  DrawTextA(hdc, caption.c_str(), -1, &box, format);
}

void PaintButton(HWND hwnd, const ButtonState& state) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(hwnd, &paint);
  if (hdc == nullptr) return;
  RECT client = ClientArea(hwnd);
  // The parent's brush shows around the face; the face itself is always the system's.
  FillRect(hdc, &client, ControlColorBrush(hwnd, hdc, WM_CTLCOLORBTN));
  RECT face = client;
  if (IsDefault(hwnd)) {
    FrameRect(hdc, &face, GetSysColorBrush(COLOR_3DDKSHADOW));
    InflateRect(&face, -1, -1);
  }
  FillRect(hdc, &face, GetSysColorBrush(COLOR_BTNFACE));
  if (state.pushed) {
    FrameRect(hdc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    DrawEdge(hdc, &face, EDGE_RAISED, BF_RECT);
  }

  RECT text_box = face;
  InflateRect(&text_box, -4, -2);
  if (state.pushed) OffsetRect(&text_box, 1, 1);
  HGDIOBJ old_font = SelectObject(hdc, DrawingFont(state.font));
  SetBkMode(hdc, TRANSPARENT);
  std::string caption = StoredText(hwnd);
  if (IsWindowEnabled(hwnd)) {
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    DrawCaption(hdc, caption, text_box, Style(hwnd));
  } else {
    // Disabled: grey text over a white shadow, etched into the face.
    RECT shadow = text_box;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(hdc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawCaption(hdc, caption, shadow, Style(hwnd));
    SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    DrawCaption(hdc, caption, text_box, Style(hwnd));
  }
  SelectObject(hdc, old_font);

  if (state.focused) {
    RECT focus = face;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(hdc, &focus);
  }
  EndPaint(hwnd, &paint);
}

// ---- Input ------------------------------------------------------------------------------------

bool Inside(HWND hwnd, LPARAM lparam) {
  RECT client = ClientArea(hwnd);
  return PtInRect(&client, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}) != FALSE;
}

void OnLButtonDown(HWND hwnd, ButtonState& state) {
  if (!IsWindowEnabled(hwnd)) return;
  SetFocus(hwnd);
  SetCapture(hwnd);
  state.tracking = true;
  SetPushed(hwnd, state, true);
}

// The face follows the pointer while the button is held: pressed inside, raised outside.
void OnMouseMove(HWND hwnd, ButtonState& state, LPARAM lparam) {
  if (state.tracking) SetPushed(hwnd, state, Inside(hwnd, lparam));
}

void OnLButtonUp(HWND hwnd, ButtonState& state, LPARAM lparam) {
  if (!state.tracking) return;
  bool inside = Inside(hwnd, lparam);
  state.tracking = false;
  ReleaseCapture();
  SetPushed(hwnd, state, false);
  if (inside) NotifyParent(hwnd, BN_CLICKED);  // last: the parent may destroy the button
}

void OnKeyDown(HWND hwnd, ButtonState& state, WPARAM vk, LPARAM lparam) {
  bool repeat = (lparam & (LPARAM{1} << 30)) != 0;
  if (vk != VK_SPACE || repeat || state.tracking || !IsWindowEnabled(hwnd)) return;
  state.space_down = true;
  SetPushed(hwnd, state, true);
}

void OnKeyUp(HWND hwnd, ButtonState& state, WPARAM vk) {
  if (vk != VK_SPACE || !state.space_down) return;
  state.space_down = false;
  SetPushed(hwnd, state, false);
  NotifyParent(hwnd, BN_CLICKED);
}

// Losing the focus or being disabled cancels a press that has not completed.
void CancelPress(HWND hwnd, ButtonState& state) {
  state.space_down = false;
  if (state.tracking) {
    state.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SetPushed(hwnd, state, false);
}

void SetFocused(HWND hwnd, ButtonState& state, bool focused) {
  state.focused = focused;
  if (!focused) CancelPress(hwnd, state);
  InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT OnSetStyle(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  DWORD style = (Style(hwnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | (wparam & BS_TYPEMASK);
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
  if (lparam != 0) InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

LRESULT OnGetState(HWND hwnd, const ButtonState& state) {
  return (state.pushed ? BST_PUSHED : 0) | (state.focused && GetFocus() == hwnd ? BST_FOCUS : 0);
}

}  // namespace

LRESULT CALLBACK ButtonWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  ButtonState* state = StateForMessage(Buttons(), hwnd, msg);
  if (state == nullptr) return DefWindowProcA(hwnd, msg, wparam, lparam);
  if (LRESULT result; CaptionedControlMessage(hwnd, msg, wparam, lparam, &state->font, &result)) {
    return result;
  }
  switch (msg) {
    case WM_PAINT:
      PaintButton(hwnd, *state);
      return 0;
    case WM_ENABLE:
      if (!wparam) CancelPress(hwnd, *state);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      SetFocused(hwnd, *state, true);
      return 0;
    case WM_KILLFOCUS:
      SetFocused(hwnd, *state, false);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(hwnd, *state);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, *state, lparam);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(hwnd, *state, lparam);
      return 0;
    case WM_CAPTURECHANGED:
      if (state->tracking) {
        state->tracking = false;
        SetPushed(hwnd, *state, false);
      }
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, *state, wparam, lparam);
      return 0;
    case WM_KEYUP:
      OnKeyUp(hwnd, *state, wparam);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (IsDefault(hwnd) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_CLICK:
      // Unlike Windows, which sends the button a mouse press and release, the click of a program
      // (or of a dialog's Enter key) notifies at once: the focus stays where it is.
      if (IsWindowEnabled(hwnd)) NotifyParent(hwnd, BN_CLICKED);
      return 0;
    case BM_GETSTATE:
      return OnGetState(hwnd, *state);
    case BM_SETSTATE:
      SetPushed(hwnd, *state, wparam != 0);
      return 0;
    case BM_SETSTYLE:
      return OnSetStyle(hwnd, wparam, lparam);
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace platform::controls
