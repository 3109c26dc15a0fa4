// The layer's state: one object, made anew each time a backend is installed, that holds every
// area's tables (windows and classes, the queue, timers, focus, caret, icons, GDI and GDI+
// objects, files, memory blocks, OLE's count; events stand apart, as other threads set them).
// So a process that installs a new backend (each test does) starts the layer clean, and nothing
// of one run's handles resolves in the next.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class LayerState {
 public:
  LayerState() = default;
  ~LayerState() { Clear(); }
  LayerState(const LayerState&) = delete;
  LayerState& operator=(const LayerState&) = delete;

  // The part of type T, made (value-initialised) the first time it is asked for.
  // Destroys every part, newest first, each while the state is still current: a part that asks
  // for another as it goes gets it (made anew if it went already), and that goes next.
  void Clear();

  // Counts every change of the parts, so a cached reference to a part knows when it is stale.
  uint64_t epoch() const { return epoch_; }

  template <typename T>
  T& Part() {
    const void* key = &kKey<T>;
    for (auto& [part_key, part] : parts_) {
      if (part_key == key) return *static_cast<T*>(part.get());
    }
    auto made = std::make_unique<T>();
    T* raw = made.get();
    parts_.emplace_back(key, Owned(made.release(), [](void* p) { delete static_cast<T*>(p); }));
    return *raw;
  }

 private:
  template <typename T>
  static constexpr char kKey = 0;
  using Owned = std::unique_ptr<void, void (*)(void*)>;

  std::vector<std::pair<const void*, Owned>> parts_;  // destroyed newest first
  uint64_t epoch_ = 0;
};

// The state of the layer as it is now.
LayerState& CurrentLayer();
// Part T of the current layer's state. The tables are asked for on every message, so the part
// found is remembered until the layer's parts change.
template <typename T>
T& LayerPart() {
  static T* part = nullptr;
  static uint64_t epoch = 0;
  LayerState& layer = CurrentLayer();
  if (part == nullptr || epoch != layer.epoch()) {
    part = &layer.Part<T>();
    epoch = layer.epoch();
  }
  return *part;
}

}  // namespace platform
