// A set of image formats, used to say which formats a caller accepts from outside bytes.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "codecs/decoded_image.h"

namespace codecs {

class FormatSet {
 public:
  constexpr FormatSet() = default;
  constexpr FormatSet(std::initializer_list<Format> formats) {
    for (Format format : formats) bits_ |= Bit(format);
  }

  constexpr bool Contains(Format format) const { return (bits_ & Bit(format)) != 0; }
  constexpr FormatSet With(Format format) const { return FormatSet(bits_ | Bit(format)); }
  constexpr uint32_t bits() const { return bits_; }

 private:
  constexpr explicit FormatSet(uint32_t bits) : bits_(bits) {}
  // kUnknown never joins a set: there is nothing to decode.
  static constexpr uint32_t Bit(Format format) {
    return format == Format::kUnknown ? 0 : uint32_t{1} << static_cast<unsigned>(format);
  }

  uint32_t bits_ = 0;
};

// What the GDI+-style image loader decodes from streams.
inline constexpr FormatSet kImageLoaderFormats{Format::kPng, Format::kJpeg, Format::kGif,
                                               Format::kBmp, Format::kIcon};
// What OleLoadPicture decodes (and so what the picture box shows): no PNG.
inline constexpr FormatSet kOlePictureFormats{Format::kJpeg, Format::kBmp,    Format::kGif,
                                              Format::kIcon, Format::kCursor, Format::kPcx};

}  // namespace codecs
