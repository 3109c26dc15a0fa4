// The global-memory stream wrapper.
#include "skin/memory_stream.h"

#include <cstring>

#include "platform/win32/kernel.h"

namespace skin {

void MemoryStream::Release() {
  if (memory_ == nullptr) return;
  GlobalFree(memory_);
  memory_ = nullptr;
}

IStream* MemoryStream::Open(std::span<const uint8_t> bytes, bool copy_bytes) {
  Release();
  if (copy_bytes) {
    memory_ = GlobalAlloc(GMEM_FIXED, bytes.size());
    if (void* block = GlobalLock(memory_); block != nullptr && !bytes.empty()) {
      std::memcpy(block, bytes.data(), bytes.size());
    }
    GlobalUnlock(memory_);
    stream_ = nullptr;
    CreateStreamOnHGlobal(memory_, FALSE, &stream_);
  } else {
    // The stream grows the block but never frees it: Release does, once, so the block outlives
    // the stream and GetBytes still reads what was written.
    memory_ = GlobalAlloc(GMEM_MOVEABLE, 0);
    stream_ = nullptr;
    CreateStreamOnHGlobal(memory_, FALSE, &stream_);
  }
  return stream_;
}

SIZE_T MemoryStream::GetSize() const { return memory_ != nullptr ? GlobalSize(memory_) : 0; }

base::Bytes MemoryStream::GetBytes() const {
  SIZE_T size = GetSize();
  base::Bytes bytes;
  if (size == 0) return bytes;
  if (const void* block = GlobalLock(memory_)) {
    const auto* begin = static_cast<const uint8_t*>(block);
    bytes.assign(begin, begin + size);
  }
  GlobalUnlock(memory_);
  return bytes;
}

}  // namespace skin
