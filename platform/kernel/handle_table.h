// A table of objects addressed by opaque handle values. A value encodes a kind tag, the slot and
// the slot's generation, so a handle that was removed (or belongs to another table) resolves to
// nothing instead of to whatever object took its slot later.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/types.h"

namespace platform {

template <typename T>
class HandleTable {
 public:
  // The tag keeps values of different tables apart; it must be non-zero.
  explicit HandleTable(uint8_t tag) : tag_(tag) {}

  // Stores the object and returns its handle; nullptr when the table is full.
  HANDLE Add(std::unique_ptr<T> object) {
    size_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() >= kMaxSlots) return nullptr;
      index = slots_.size();
      slots_.push_back(Slot{});
    }
    slots_[index].object = std::move(object);
    return Encode(index, slots_[index].generation);
  }

  // The live object behind the handle, or nullptr.
  T* Find(HANDLE handle) const {
    size_t index = IndexOf(handle);
    return index == kNone ? nullptr : slots_[index].object.get();
  }

  // Takes the object out; the handle and every copy of it are stale from now on.
  std::unique_ptr<T> Remove(HANDLE handle) {
    size_t index = IndexOf(handle);
    if (index == kNone) return nullptr;
    Slot& slot = slots_[index];
    std::unique_ptr<T> object = std::move(slot.object);
    slot.generation = (slot.generation + 1) & kGenerationMask;
    if (slot.generation == 0) slot.generation = 1;
    free_.push_back(index);
    return object;
  }

 private:
  static constexpr uint64_t kIndexBits = 24;
  static constexpr uint64_t kGenerationBits = 24;
  static constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;
  static constexpr uint64_t kGenerationMask = (uint64_t{1} << kGenerationBits) - 1;
  static constexpr size_t kMaxSlots = kIndexMask - 1;
  static constexpr size_t kNone = ~size_t{0};

  struct Slot {
    uint64_t generation = 1;
    std::unique_ptr<T> object;
  };

  HANDLE Encode(size_t index, uint64_t generation) const {
    uint64_t value = (uint64_t{tag_} << (kIndexBits + kGenerationBits)) |
                     (generation << kIndexBits) | (index + 1);
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
  }

  // The slot of a live handle, or kNone.
  size_t IndexOf(HANDLE handle) const {
    uint64_t value = reinterpret_cast<uintptr_t>(handle);
    if ((value >> (kIndexBits + kGenerationBits)) != tag_) return kNone;
    uint64_t index_plus_one = value & kIndexMask;
    uint64_t generation = (value >> kIndexBits) & kGenerationMask;
    if (index_plus_one == 0 || index_plus_one > slots_.size()) return kNone;
    const Slot& slot = slots_[index_plus_one - 1];
    if (slot.generation != generation || !slot.object) return kNone;
    return index_plus_one - 1;
  }

  uint8_t tag_;
  std::vector<Slot> slots_;
  std::vector<size_t> free_;
};

// Tags of the kernel's tables; other areas pick their own.
inline constexpr uint8_t kFileHandleTag = 0xF1;
inline constexpr uint8_t kGlobalMemoryTag = 0xF2;
inline constexpr uint8_t kEventTag = 0xF3;
inline constexpr uint8_t kWindowTag = 0xA1;
inline constexpr uint8_t kIconTag = 0xA2;

}  // namespace platform
