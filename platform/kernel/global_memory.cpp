// Global memory blocks: GlobalAlloc and friends over a handle table of heap buffers.
#include "platform/kernel/global_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/owned.h"
#include "platform/backend/layer_state.h"
#include "platform/kernel/handle_table.h"

namespace {

struct GlobalBlock {
  bool movable = false;
  size_t size = 0;
  size_t capacity = 0;
  unsigned locks = 0;  // movable blocks only
  base::Owned<uint8_t, free> data;
};

platform::HandleTable<HANDLE, GlobalBlock, platform::kGlobalMemoryTag>& Blocks() {
  return platform::LayerPart<
      platform::HandleTable<HANDLE, GlobalBlock, platform::kGlobalMemoryTag>>();
}

GlobalBlock* FindBlock(HGLOBAL handle) {
  GlobalBlock* block = Blocks().Resolve(handle);
  if (block == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return block;
}

// Zero-filled memory of at least one byte, so that even an empty fixed block has an address.
uint8_t* AllocateZeroed(size_t bytes) {
  return static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
}

// Moves the block to a buffer of new_capacity bytes, keeping its contents.
bool Relocate(GlobalBlock* block, size_t new_capacity) {
  uint8_t* memory = AllocateZeroed(new_capacity);
  if (memory == nullptr) return false;
  if (block->data) std::memcpy(memory, block->data.get(), block->size);
  block->data.reset(memory);
  block->capacity = new_capacity;
  return true;
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  auto block = std::make_unique<GlobalBlock>();
  block->movable = uFlags & GMEM_MOVEABLE;
  // A movable block of 0 bytes is a discarded block: it has no memory until it is reallocated.
  if (!(block->movable && dwBytes == 0)) {
    block->data.reset(AllocateZeroed(dwBytes));
    if (!block->data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    block->size = block->capacity = dwBytes;
  }
  HGLOBAL handle = Blocks().Add(std::move(block));
  if (handle == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  GlobalBlock* block = FindBlock(hMem);
  if (block == nullptr) return nullptr;
  if (uFlags & GMEM_MODIFY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dwBytes > block->capacity) {
    // A locked block stays where its users' pointers point; a fixed block moves only when the
    // caller allows it.
    bool may_move = block->movable ? block->locks == 0 : (uFlags & GMEM_MOVEABLE) != 0;
    // Movable blocks grow by half again, so that a stream written in small pieces is not copied
    // for every piece.
    size_t capacity =
        block->movable ? std::max(dwBytes, block->capacity + block->capacity / 2) : dwBytes;
    if (!may_move || !(Relocate(block, capacity) || Relocate(block, dwBytes))) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  } else if (dwBytes > block->size) {
    // Bytes beyond the old size may hold what a shrink left behind; new bytes are always zero.
    std::memset(block->data.get() + block->size, 0, dwBytes - block->size);
  }
  block->size = dwBytes;
  return hMem;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  GlobalBlock* block = FindBlock(hMem);
  if (block == nullptr) return nullptr;
  if (block->movable) {
    if (block->size == 0) {
      SetLastError(ERROR_DISCARDED);
      return nullptr;
    }
    ++block->locks;
  }
  return block->data.get();
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  GlobalBlock* block = FindBlock(hMem);
  if (block == nullptr) return FALSE;
  if (!block->movable) {
    SetLastError(ERROR_SUCCESS);  // fixed blocks are never locked
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  GlobalBlock* block = FindBlock(hMem);
  return block == nullptr ? 0 : block->size;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (hMem == nullptr) return nullptr;
  if (!Blocks().Remove(hMem)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  return nullptr;
}

namespace platform {

std::optional<std::span<uint8_t>> GlobalBytes(HGLOBAL handle) {
  GlobalBlock* block = Blocks().Resolve(handle);
  if (block == nullptr) return std::nullopt;
  if (block->size == 0) return std::span<uint8_t>();
  return std::span<uint8_t>(block->data.get(), block->size);
}

bool IsMovableGlobal(HGLOBAL handle) {
  GlobalBlock* block = Blocks().Resolve(handle);
  return block != nullptr && block->movable;
}

}  // namespace platform
