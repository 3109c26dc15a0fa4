// The one table of the layer that hands out opaque handle values for the objects it owns (files,
// memory blocks, events, windows, icons, GDI and GDI+ objects). A value encodes a slot, a
// generation count and a tag naming the table, so a stale value (its object gone, its slot
// reused) or a value of another table (an HDC passed as an HGDIOBJ) resolves to nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Handle is the pointer type the API hands out (HANDLE, HDC, GpImage*, ...); it is never
// dereferenced, only converted to and from its encoded integer value. Tag (1..255) keeps tables
// apart.
template <typename Handle, typename T, uint8_t Tag>
class HandleTable {
  static_assert(Tag != 0, "tag 0 would let small integers resolve");

 public:
  // Takes ownership of `object` and returns its handle value; null when the table is full.
  Handle Add(std::unique_ptr<T> object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() >= kMaxSlots) return Handle{};
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back(Slot{});
    }
    slots_[index].object = std::move(object);
    return Encode(index, slots_[index].generation);
  }

  // The object of a live handle; nullptr for null, stale or foreign values.
  T* Resolve(Handle handle) const {
    const Slot* slot = Find(handle);
    return slot ? slot->object.get() : nullptr;
  }

  // Takes the object out of the table; the handle and every copy of it become stale.
  std::unique_ptr<T> Remove(Handle handle) {
    Slot* slot = const_cast<Slot*>(Find(handle));
    if (!slot) return nullptr;
    std::unique_ptr<T> object = std::move(slot->object);
    if (++slot->generation == 0) slot->generation = 1;
    free_.push_back(static_cast<uint32_t>(slot - slots_.data()));
    return object;
  }

  // Calls fn(handle, object) for every live object.
  template <typename Fn>
  void ForEach(Fn&& fn) const {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i].object) fn(Encode(i, slots_[i].generation), *slots_[i].object);
    }
  }

 private:
  struct Slot {
    std::unique_ptr<T> object;
    uint32_t generation = 1;
  };

  // Layout of a value: generation (32 bits) | slot + 1 (24 bits) | tag (8 bits). The smallest
  // value is 0x100, so small integers used as special values (colour indices, stock ids) never
  // resolve.
  static constexpr size_t kMaxSlots = (size_t{1} << 24) - 1;

  static Handle Encode(uint32_t index, uint32_t generation) {
    uint64_t value = (uint64_t{generation} << 32) | (uint64_t{index + 1} << 8) | Tag;
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(value));
  }

  const Slot* Find(Handle handle) const {
    uint64_t value = reinterpret_cast<uintptr_t>(handle);
    if ((value & 0xff) != Tag) return nullptr;
    uint64_t index_plus_one = (value >> 8) & 0xffffff;
    if (index_plus_one == 0 || index_plus_one > slots_.size()) return nullptr;
    const Slot& slot = slots_[index_plus_one - 1];
    if (!slot.object || slot.generation != static_cast<uint32_t>(value >> 32)) return nullptr;
    return &slot;
  }

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

// Tags of the tables; each table has its own.
inline constexpr uint8_t kFileHandleTag = 0xF1;
inline constexpr uint8_t kGlobalMemoryTag = 0xF2;
inline constexpr uint8_t kEventTag = 0xF3;
inline constexpr uint8_t kWindowTag = 0xA1;
inline constexpr uint8_t kIconTag = 0xA2;
inline constexpr uint8_t kBrushTag = 0x42;
inline constexpr uint8_t kDcTag = 0x44;
inline constexpr uint8_t kFontTag = 0x46;
inline constexpr uint8_t kGdiObjectTag = 0x47;
inline constexpr uint8_t kImageTag = 0x49;
inline constexpr uint8_t kFontFamilyTag = 0x4D;
inline constexpr uint8_t kPenTag = 0x50;
inline constexpr uint8_t kGraphicsTag = 0x52;
inline constexpr uint8_t kStringFormatTag = 0x53;

}  // namespace platform
