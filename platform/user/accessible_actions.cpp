// What assistive technology reads from an edit box and does to windows: through the controls'
// own messages, as a program would, so that every change looks to the program like any other.
#include "platform/backend/accessibility.h"
#include "platform/user/user_internal.h"

namespace platform {
namespace {

// Reads, edits, focuses and activates controls by window handle. Each public function first asks
// DescribeAccessible about the window as it is now and refuses if the role or states do not fit.
// Text work uses sent messages, finished on return, while the default action only queues key
// input.
bool Is(HWND hwnd, AccessibleRole role) {
  std::optional<AccessibleInfo> info = DescribeAccessible(hwnd);
  return info && info->role == role;
}

bool IsEditable(HWND hwnd) {
  std::optional<AccessibleInfo> info = DescribeAccessible(hwnd);
  return info && info->role == AccessibleRole::kEntry && info->states.editable;
}

void Select(HWND hwnd, size_t anchor, size_t caret) {
  SendMessageW(hwnd, EM_SETSEL, static_cast<WPARAM>(anchor), static_cast<LPARAM>(caret));
}

}  // namespace

std::optional<AccessibleText> AccessibleTextOf(HWND hwnd) {
  if (!Is(hwnd, AccessibleRole::kEntry)) return std::nullopt;
  AccessibleText text;
  auto length = static_cast<size_t>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
  // The extra unit is for the NUL that WM_GETTEXT writes: "abc" needs 4, reports 3 copied, and the
  // resize below drops the NUL.
  text.text.assign(length + 1, u'\0');
  auto copied =
      SendMessageW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.text.data()));
  text.text.resize(static_cast<size_t>(copied));
  DWORD start = 0, end = 0;
  // The offsets come back through pointers because the message's return value has only 16 bits for
  // each.
  SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  text.selection_start = start;
  text.selection_end = end;
  // Asked separately, since the start and end do not tell which of them holds the caret.
  text.caret = static_cast<size_t>(SendMessageW(hwnd, EM_GETCARETINDEX, 0, 0));
  return text;
}

bool SetAccessibleText(HWND hwnd, std::u16string_view text) {
  if (!IsEditable(hwnd)) return false;
  std::u16string terminated(text);
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str())) != 0;
}

bool ReplaceAccessibleText(HWND hwnd, size_t start, size_t end, std::u16string_view text) {
  if (!IsEditable(hwnd)) return false;
  // A view need not end in NUL, but the message reads up to one.
  std::u16string terminated(text);
  // The range is replaced by way of the selection, so the user's earlier selection is lost; equal
  // start and end insert.
  Select(hwnd, start, end);
  SendMessageW(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(terminated.c_str()));
  return true;
}

bool SelectAccessibleText(HWND hwnd, size_t anchor, size_t caret) {
  if (!Is(hwnd, AccessibleRole::kEntry)) return false;
  Select(hwnd, anchor, caret);
  return true;
}

bool AccessibleClipboardEdit(HWND hwnd, size_t start, size_t end, ClipboardEdit edit) {
  // Copying changes nothing and works on a read-only box; cut and paste need an editable one.
  if (edit == ClipboardEdit::kCopy ? !Is(hwnd, AccessibleRole::kEntry) : !IsEditable(hwnd))
    return false;
  Select(hwnd, start, end);
  UINT msg = edit == ClipboardEdit::kCopy  ? WM_COPY
             : edit == ClipboardEdit::kCut ? WM_CUT
                                           : WM_PASTE;
  SendMessageW(hwnd, msg, 0, 0);
  return true;
}

bool DoDefaultAccessibleAction(HWND hwnd) {
  std::optional<AccessibleInfo> info = DescribeAccessible(hwnd);
  if (!info || info->role != AccessibleRole::kPushButton || !info->states.enabled ||
      !info->states.showing) {
    return false;
  }
  PostInputMessage(hwnd, WM_KEYDOWN, VK_SPACE, 1);
  // Bits 30 and 31 mark a key that was down and is now released. True means the key presses were
  // queued, not yet handled.
  PostInputMessage(hwnd, WM_KEYUP, VK_SPACE, 1 | (LPARAM{3} << 30));
  // Asked from inside the backend's wait, which must come back for the queue to be read.
  if (HasBackend()) CurrentBackend().Wake();
  return true;
}

bool FocusAccessible(HWND hwnd) {
  std::optional<AccessibleInfo> info = DescribeAccessible(hwnd);
  if (!info || !info->states.focusable || !info->states.showing) return false;
  SetFocus(hwnd);
  // Handlers run by SetFocus may move the focus elsewhere, so the result is read back.
  return GetFocus() == hwnd;
}

}  // namespace platform
