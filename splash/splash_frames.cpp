// Access to the embedded splash frames: bounds-checked lookups into the generated table.
#include "splash/splash_frames.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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

void ReleaseFramePages(int k) {
  const StoredBytes stored = StoredFrame(k);
  if (stored.size == 0) return;
  // Only whole pages inside the frame, so the neighbours' pages are left as they are. The frames
  // are constant data of the program file: dropped pages come back from the file, unchanged.
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(stored.data);
  const uintptr_t first = (begin + page - 1) / page * page;
  const uintptr_t last = (begin + stored.size) / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace splash
