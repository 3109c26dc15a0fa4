// The built-in controls' state tables: the shared scaffold (base/control_states.h) over window
// handles, one table per kind in the layer's state.
#pragma once

#include "base/control_states.h"
#include "platform/win32/types.h"

namespace platform::controls {

template <typename State>
using ControlStates = kestrune::ControlStates<HWND, State>;

}  // namespace platform::controls
