// Access to the embedded splash frames: bounds-checked lookups into the generated table.
#include "splash/splash_frames.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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

void ReleaseFramePages() {
  // Only whole pages inside the table, so neighbouring constants keep theirs. The frames are
  // constant data of the program file: dropped pages come back from the file, unchanged.
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t begin = UINTPTR_MAX;
  uintptr_t end = 0;
  for (int k = 1; k <= kFrameCount; ++k) {
    const StoredBytes stored = StoredFrame(k);
    begin = std::min(begin, reinterpret_cast<uintptr_t>(stored.data));
    end = std::max(end, reinterpret_cast<uintptr_t>(stored.data) + stored.size);
  }
  const uintptr_t first = (begin + page - 1) / page * page;
  const uintptr_t last = end / page * page;
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace splash
