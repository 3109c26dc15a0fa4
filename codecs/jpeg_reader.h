// libjpeg decompressing outside bytes from memory, set up the one hardened way every JPEG
// reader here shares: errors and early ends jump back (codecs/jpeg_error.h), and a progressive
// file may hold at most a bounded number of scans.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <span>

#include "codecs/jpeg_error.h"

namespace codecs {

class JpegReader {
 public:
  // Reads from `bytes`, which must outlive the reader.
  explicit JpegReader(std::span<const uint8_t> bytes);
  ~JpegReader();
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  // False when libjpeg could not even be set up (out of memory).
  bool ok() const { return created_; }
  j_decompress_ptr cinfo() { return &cinfo_; }

  // Runs libjpeg calls that may fail: false when libjpeg reported an error (it jumps back
  // here). `calls` must hold no object with a destructor: an error leaves it by a jump.
  template <typename Calls>
  bool Guarded(Calls&& calls) {
    if (setjmp(error_.jump)) return false;
    calls();
    return true;
  }

  // The header, up to the output size; false on an error or an empty input.
  bool ReadHeader();

 private:
  jpeg_decompress_struct cinfo_{};
  JpegErrorJump error_{};
  jpeg_progress_mgr progress_{};
  std::span<const uint8_t> bytes_;
  bool created_ = false;
};

}  // namespace codecs
