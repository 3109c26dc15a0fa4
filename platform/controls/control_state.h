// The private state of each built-in control, kept in a side table keyed by the window handle, so
// that GWL_USERDATA and window properties stay free for the program and the skin library.
#pragma once

#include <map>
#include <memory>

#include "platform/win32/types.h"

namespace platform::controls {

template <typename State>
class ControlStates {
 public:
  // Made on WM_NCCREATE; a window made again under a reused handle value starts afresh.
  State& Attach(HWND hwnd) {
    auto& slot = states_[hwnd];
    slot = std::make_unique<State>();
    return *slot;
  }
  // Freed on WM_NCDESTROY.
  void Detach(HWND hwnd) { states_.erase(hwnd); }
  // nullptr for a window that is not (or no longer) a control of this kind.
  State* Find(HWND hwnd) {
    auto it = states_.find(hwnd);
    return it == states_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<HWND, std::unique_ptr<State>> states_;
};

}  // namespace platform::controls
