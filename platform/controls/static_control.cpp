// The built-in "STATIC" class for text labels: the text over the brush that the parent gives
// with WM_CTLCOLORSTATIC (the face colour by default), in the colour the parent set, with the
// SS_* alignment, SS_CENTERIMAGE vertical centring and SS_NOPREFIX. Labels take no input.
#include "platform/controls/static_control.h"

#include <string>

#include "platform/backend/layer_state.h"
#include "platform/controls/control_common.h"
#include "platform/controls/control_state.h"

namespace platform::controls {
namespace {

constexpr DWORD kTypeMask = 0x1F;
constexpr DWORD kRight = 0x02;
constexpr DWORD kSimple = 0x0B;

struct StaticState {
  HFONT font = nullptr;
};

ControlStates<StaticState>& Statics() { return LayerPart<ControlStates<StaticState>>(); }

// DrawTextA's flags for a label's style.
UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & kTypeMask) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case kRight:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case kSimple:
      format |= DT_SINGLELINE;
      break;
    case SS_LEFTNOWORDWRAP:
      break;
    default:  // SS_LEFT
      format |= DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // A centred image means centred text too: one line, in the middle of the label's height.
  if (style & SS_CENTERIMAGE)
    format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  return format;
}

void PaintStatic(HWND hwnd, const StaticState& state) {
  PAINTSTRUCT paint;
  HDC hdc = BeginPaint(hwnd, &paint);
  if (hdc == nullptr) return;
  RECT client = ClientArea(hwnd);
  FillRect(hdc, &client, ControlColorBrush(hwnd, hdc, WM_CTLCOLORSTATIC));
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(hdc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(hdc, DrawingFont(state.font));
  std::string text = StoredText(hwnd);
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &client, TextFormat(style));
  SelectObject(hdc, old_font);
  EndPaint(hwnd, &paint);
}

}  // namespace

LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  StaticState* state = StateForMessage(Statics(), hwnd, msg);
  if (state == nullptr) return DefWindowProcA(hwnd, msg, wparam, lparam);
  if (LRESULT result; CaptionedControlMessage(hwnd, msg, wparam, lparam, &state->font, &result)) {
    return result;
  }
  switch (msg) {
    case WM_PAINT:
      PaintStatic(hwnd, *state);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace platform::controls
