// The built-in controls' state tables: the shared scaffold (base/control_states.h) over window
// handles, one table per kind in the layer's state.
#pragma once

#include "base/control_states.h"
#include "platform/win32/user.h"

namespace platform::controls {

template <typename State>
using ControlStates = base::ControlStates<HWND, State>;

// The state a control's window procedure works on for this message: made on WM_NCCREATE, gone
// from WM_NCDESTROY on (nullptr then, and the default procedure ends the window).
template <typename State>
State* StateForMessage(ControlStates<State>& states, HWND hwnd, UINT msg) {
  if (msg == WM_NCCREATE) states.Attach(hwnd);
  if (msg == WM_NCDESTROY) states.Detach(hwnd);
  return states.Find(hwnd);
}

}  // namespace platform::controls
