// The items of the edit box's context menu and what each one sends.
#include "platform/controls/edit_context_menu.h"

#include <vector>

#include "platform/backend/backend.h"
#include "platform/controls/control_common.h"
#include "platform/user/context_menu.h"

namespace platform::controls {
namespace {

// The commands are the messages they send, as the box's own menu has always used them.
constexpr int kSelectAll = EM_SETSEL;

std::vector<MenuItem> ItemsFor(HWND hwnd, const EditState& state) {
  const bool writable = !HasStyle(hwnd, ES_READONLY);
  const bool hidden = HasStyle(hwnd, ES_PASSWORD);  // a password box never gives its text away
  const bool selection = state.text.HasSelection();
  const size_t length = state.text.text().size();
  const bool all_selected =
      state.text.selection_start() == 0 && state.text.selection_end() == length;
  return {
      {WM_UNDO, "撤消(&U)", writable && state.undo.CanUndo()},
      {0, "", false},
      {WM_CUT, "剪切(&T)", writable && selection && !hidden},
      {WM_COPY, "复制(&C)", selection && !hidden},
      {WM_PASTE, "粘贴(&P)", writable && HasBackend() && CurrentBackend().ClipboardHasText()},
      {WM_CLEAR, "删除(&D)", writable && selection},
      {0, "", false},
      {kSelectAll, "全选(&A)", length > 0 && !all_selected},
  };
}

// Where the menu opens: at the pointer, or for the keyboard just below the caret.
POINT MenuPoint(HWND hwnd, LPARAM lparam) {
  POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  if (point.x != -1 || point.y != -1) return point;
  RECT client;
  GetClientRect(hwnd, &client);
  point = {client.left, client.bottom};
  if (GetFocus() == hwnd && GetCaretPos(&point)) point.y = client.bottom;
  ClientToScreen(hwnd, &point);
  return point;
}

}  // namespace

void ShowEditContextMenu(HWND hwnd, const EditState& state, LPARAM lparam) {
  if (!IsWindowEnabled(hwnd)) return;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  const POINT at = MenuPoint(hwnd, lparam);
  const int choice = TrackContextMenu(hwnd, at, ItemsFor(hwnd, state));
  if (!IsWindow(hwnd)) return;
  if (choice == kSelectAll) {
    SendMessageW(hwnd, EM_SETSEL, 0, -1);
  } else if (choice != 0) {
    SendMessageW(hwnd, static_cast<UINT>(choice), 0, 0);
  }
}

}  // namespace platform::controls
