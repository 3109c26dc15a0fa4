// TrackContextMenu through the backend's popup menu.
#include "platform/user/context_menu.h"

#include "platform/user/user_internal.h"

namespace platform {

// Opens the menu for the top-level window and waits for the result that carries its id; a loop
// that ends without one gives 0.
int TrackContextMenu(HWND hwnd, POINT screen, std::vector<MenuItem> items) {
  Window* top = TopLevelOf(hwnd);
  if (top == nullptr || !HasBackend()) return 0;
  PopupMenuRequest request;
  request.owner = top->handle;
  request.at = screen;
  // The position is handed over in the owner's client coordinates.
  ScreenToClient(top->handle, &request.at);
  request.items = std::move(items);
  int id = CurrentBackend().OpenPopupMenu(request);
  BackendEvent result;
  if (!RunModalLoop([&] { return TakeDialogResult(id, &result); })) return 0;
  return result.dialog_choice;
}

}  // namespace platform
