// The one scaffold of control state, for the layer's built-in controls and the frame's own: the
// private state of each control window of one kind, kept in a side table keyed by the window
// handle (made when the window is created, freed when it is destroyed), so that GWL_USERDATA and
// window properties stay free for the program and the skin library. Handle is the window handle
// type; nothing here needs more of it than ordering.
#pragma once

#include <map>
#include <memory>

namespace base {

template <typename Handle, typename State>
class ControlStates {
 public:
  // Made on WM_NCCREATE; a window made again under a reused handle value starts afresh.
  State& Attach(Handle hwnd) {
    auto& slot = states_[hwnd];
    slot = std::make_unique<State>();
    return *slot;
  }
  // Freed on WM_NCDESTROY.
  void Detach(Handle hwnd) { states_.erase(hwnd); }
  // nullptr for a window that is not (or no longer) a control of this kind.
  State* Find(Handle hwnd) const {
    auto it = states_.find(hwnd);
    return it == states_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<Handle, std::unique_ptr<State>> states_;
};

}  // namespace base
