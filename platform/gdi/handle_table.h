// A table that hands out opaque handle values for the GDI and GDI+ objects it owns. A value
// encodes a slot, a generation count and a tag naming the table, so a stale value (its object gone,
// its slot reused) or a value of another table (an HDC passed as an HGDIOBJ) resolves to nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gdi {

// Handle is the pointer type the API hands out (HDC, GpImage*, ...); it is never dereferenced,
// only converted to and from its encoded integer value. Tag (1..255) keeps tables apart.
template <typename Handle, typename T, uint8_t Tag>
class HandleTable {
  static_assert(Tag != 0, "tag 0 would let small integers resolve");

 public:
  // Takes ownership of `object` and returns its handle value.
  Handle Add(std::unique_ptr<T> object) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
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
    ++slot->generation;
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

}  // namespace platform::gdi
