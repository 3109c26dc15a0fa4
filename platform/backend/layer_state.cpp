// The layer's state and the one instance of it. Kept apart from the backend's installation so
// that a user of the kernel calls alone (files, events) does not link the controls and their
// text stack with it.
#include "platform/backend/layer_state.h"

namespace platform {

void LayerState::Clear() {
  while (!parts_.empty()) {
    Owned last = std::move(parts_.back().second);
    parts_.pop_back();
    ++epoch_;  // every remembered reference is looked up again
  }
}

LayerState& CurrentLayer() {
  static LayerState layer;
  return layer;
}

}  // namespace platform
