// The edit box's context menu: undo, cut, copy, paste, delete and select all, each greyed when
// it could do nothing, as a desktop's own text boxes offer them on a right click or the menu key.
#pragma once

#include "platform/controls/edit_state.h"
#include "platform/win32/user.h"

namespace platform::controls {

// WM_CONTEXTMENU: shows the menu at the screen point of `lparam` (below the caret for -1, -1,
// which the keyboard sends) and carries out the chosen command through the box's own messages.
void ShowEditContextMenu(HWND hwnd, const EditState& state, LPARAM lparam);

}  // namespace platform::controls
