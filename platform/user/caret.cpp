// The thread's one caret: its owner, size, position and show count. Controls draw it themselves
// where the caret is shown, so the caret here is state that GetCaretPos and controls read.
#include "platform/backend/layer_state.h"
#include "platform/user/input_context.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

struct Caret {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT position{};
  int hide_count = 1;  // a new caret is hidden until ShowCaret
};

Caret& TheCaret() { return LayerPart<Caret>(); }

}  // namespace
}  // namespace platform

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  // Creating a caret replaces the thread's earlier one, whichever window owned it.
  platform::TheCaret() = {hwnd, width, height, {0, 0}, 1};
  return TRUE;
}

BOOL DestroyCaret() {
  if (platform::TheCaret().owner == nullptr) return FALSE;
  platform::TheCaret() = {};
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  platform::Caret& caret = platform::TheCaret();
  if (caret.owner == nullptr) return FALSE;
  caret.position = {x, y};
  // The input method opens its candidate window beside the caret.
  platform::ReportCaretRect(caret.owner, caret.position, caret.width, caret.height);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  *point = platform::TheCaret().position;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  platform::Caret& caret = platform::TheCaret();
  if (caret.owner == nullptr || (hwnd != nullptr && hwnd != caret.owner)) return FALSE;
  if (caret.hide_count > 0) --caret.hide_count;
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  platform::Caret& caret = platform::TheCaret();
  if (caret.owner == nullptr || (hwnd != nullptr && hwnd != caret.owner)) return FALSE;
  ++caret.hide_count;
  return TRUE;
}
