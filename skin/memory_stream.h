// MemoryStream: a byte string copied into a global memory block with a COM stream over it, or an
// empty growing stream to write into. The wrapper owns the block; copies share it.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win32/ole.h"
#include "base/text_bytes.h"

namespace skin {

class MemoryStream {
 public:
  MemoryStream() = default;
  virtual ~MemoryStream() { Release(); }
  MemoryStream(const MemoryStream&) = default;
  MemoryStream& operator=(const MemoryStream&) = default;

  // Frees the block (never the stream object, which its owner releases).
  virtual void Release();
  // copy_bytes: the bytes in a fixed block the stream does not free; otherwise an empty movable
  // block that the stream grows and frees. Returns the stream (nullptr when none was made).
  virtual IStream* Open(std::span<const uint8_t> bytes, bool copy_bytes);
  virtual IStream* GetStream() const { return stream_; }
  virtual SIZE_T GetSize() const;
  // A copy of the whole block.
  virtual kestrune::Bytes GetBytes() const;

 private:
  HGLOBAL memory_ = nullptr;
  IStream* stream_ = nullptr;
};

}  // namespace skin
