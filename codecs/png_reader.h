// libpng reading outside bytes from memory, set up the one hardened way every PNG reader here
// shares: reads bounds-checked, the picture's size limited before any row is allocated,
// ancillary chunks bounded and the ones no reader uses skipped unread, errors and warnings
// silent, errors ending the current call through a jump.
#pragma once

#include <png.h>

#include <cstdint>
#include <span>

#include "codecs/decoded_image.h"

namespace codecs {

class PngReader {
 public:
  // Reads from `bytes`, which must outlive the reader; libpng refuses pictures wider or taller
  // than `limits` allow while it reads the header.
  PngReader(std::span<const uint8_t> bytes, const Limits& limits);
  ~PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // False when libpng could not be set up (out of memory).
  bool ok() const { return png_ != nullptr && info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

  // Runs libpng calls that may fail: false when libpng reported an error (it jumps back here).
  // `calls` must hold no object with a destructor: an error leaves it by a jump.
  template <typename Calls>
  bool Guarded(Calls&& calls) {
    if (setjmp(png_jmpbuf(png_))) return false;
    calls();
    return true;
  }

  struct Input {
    const uint8_t* data;
    size_t size;
    size_t offset;
  };

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  Input input_;
};

}  // namespace codecs
