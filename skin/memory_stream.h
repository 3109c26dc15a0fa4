// MemoryStream: a byte string copied into a global memory block with a COM stream over it, or an
// empty growing stream to write into. The wrapper alone owns the block, so it is not copied.
#pragma once

#include <cstdint>
#include <span>

#include "base/text_bytes.h"
#include "platform/win32/ole.h"

namespace skin {

class MemoryStream {
 public:
  MemoryStream() = default;
  ~MemoryStream() { Release(); }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // Frees the block (never the stream object, which its owner releases).
  void Release();
  // copy_bytes: the bytes in a fixed block; otherwise an empty movable block that the stream
  // grows as it is written. The stream never frees the block. Returns the stream (nullptr when
  // none was made).
  IStream* Open(std::span<const uint8_t> bytes, bool copy_bytes);
  IStream* GetStream() const { return stream_; }
  SIZE_T GetSize() const;
  // A copy of the whole block.
  base::Bytes GetBytes() const;

 private:
  HGLOBAL memory_ = nullptr;
  IStream* stream_ = nullptr;
};

}  // namespace skin
