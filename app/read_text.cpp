// Reading an edit box's text: a new copy of what it shows, byte for byte in the ANSI code page, or
// exactly as UTF-16.
#include "app/frame.h"
#include "app/frame_state.h"
#include "platform/win32/user.h"

namespace app {

Text ReadText(std::string_view window, std::string_view control) {
  HWND hwnd = CheckedControl(window, control, ControlKind::kEditBox);
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  Text text(static_cast<size_t>(length) + 1, '\0');
  int copied = GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

base::WideText ReadWideText(std::string_view window, std::string_view control) {
  HWND hwnd = CheckedControl(window, control, ControlKind::kEditBox);
  int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  base::WideText text(static_cast<size_t>(length) + 1, u'\0');
  int copied = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

}  // namespace app
