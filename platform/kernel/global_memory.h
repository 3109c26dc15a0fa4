// Access to global memory blocks for the layer's own code (the stream over a block), without
// the lock bookkeeping of GlobalLock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/win32/kernel.h"

namespace platform {

// The bytes of a live block (empty for a discarded one); nullopt for a stale or foreign handle.
// The span is valid until the block is resized or freed.
std::optional<std::span<uint8_t>> GlobalBytes(HGLOBAL block);

// Whether the block may move to a new address when it grows.
bool IsMovableGlobal(HGLOBAL block);

}  // namespace platform
