// A table of objects addressed by opaque handle values. A value packs a slot index and the slot's
// generation count, so a handle to a freed object resolves to nothing, even after its slot has
// been reused; values are never cast back to pointers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

template <typename T>
class HandleTable {
 public:
  // Stores the object and returns its handle value (never 0).
  uintptr_t Add(std::unique_ptr<T> object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.object = std::move(object);
    return Encode(index, slot.generation);
  }

  // The object a handle names, or nullptr when the handle is 0, malformed or stale.
  T* Get(uintptr_t value) const {
    if (value == 0) return nullptr;
    uint32_t index = static_cast<uint32_t>((value >> kIndexShift) & kIndexMask);
    uint32_t generation = static_cast<uint32_t>(value & kGenerationMask);
    if ((value & kTag) == 0 || (value & ~(kTag | (kIndexMask << kIndexShift) | kGenerationMask)) != 0 ||
        index >= slots_.size()) {
      return nullptr;
    }
    const Slot& slot = slots_[index];
    if (slot.generation != generation || !slot.object) return nullptr;
    return slot.object.get();
  }

  // Frees the object; its handle and every copy of it become stale. Returns the object.
  std::unique_ptr<T> Remove(uintptr_t value) {
    if (Get(value) == nullptr) return nullptr;
    uint32_t index = static_cast<uint32_t>((value >> kIndexShift) & kIndexMask);
    Slot& slot = slots_[index];
    std::unique_ptr<T> object = std::move(slot.object);
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
    free_.push_back(index);
    return object;
  }

  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].object) fn(Encode(static_cast<uint32_t>(i), slots_[i].generation), *slots_[i].object);
    }
  }

 private:
  // Handle values look like user-space addresses that never collide with small integers:
  // bit 40 is always set, the slot index sits above the 16-bit generation.
  static constexpr unsigned kIndexShift = 16;
  static constexpr uintptr_t kIndexMask = 0xFFFFFF;
  static constexpr uintptr_t kGenerationMask = 0xFFFF;
  static constexpr uintptr_t kTag = uintptr_t{1} << 40;

  struct Slot {
    std::unique_ptr<T> object;
    uint32_t generation = 1;
  };

  static uintptr_t Encode(uint32_t index, uint32_t generation) {
    return kTag | (uintptr_t{index} << kIndexShift) | generation;
  }

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace platform
