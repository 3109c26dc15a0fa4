// Access to the embedded splash frames: bounds-checked lookups into the generated table.
#include "splash/splash_frames.h"

#include "splash/embedded_frames.h"

namespace splash {
namespace {

constexpr size_t kStoredHeaderSize = 8;  // dimension count and byte count, 32 bits each

}  // namespace

StoredBytes StoredFrame(int k) {
  if (k < 1 || k > kFrameCount) return {};
  return internal::kEmbeddedFrames[k - 1];
}

std::span<const uint8_t> FramePng(int k) {
  const StoredBytes stored = StoredFrame(k);
  if (stored.size <= kStoredHeaderSize) return {};
  return {stored.data + kStoredHeaderSize, stored.size - kStoredHeaderSize};
}

}  // namespace splash
