// The "VorelLoadDialog" window class: a window that frees the thread, image and memory block its
// creator hung on it, and that can be dragged by a press anywhere inside.
#pragma once

#include "platform/win32/user.h"

namespace skin {

// Registers the class (its status is ignored by the library).
ATOM RegisterLoadDialogClass();
LRESULT CALLBACK LoadDialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

}  // namespace skin
