// Dispatch from the sniffed format to its decoder.
#include "codecs/decode_image.h"

#include "codecs/decode_bmp.h"
#include "codecs/decode_gif.h"
#include "codecs/decode_icon.h"
#include "codecs/decode_jpeg.h"
#include "codecs/decode_pcx.h"
#include "codecs/decode_png.h"
#include "codecs/sniff_format.h"

namespace codecs {

// Picks a decoder from the leading bytes and hands it the whole input with the caller's limits.
// The accepted set is checked between sniffing and decoding, so bytes of a refused format reach no
// decoder. The decoder's result, picture or failure, is returned unchanged.
base::Result<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, FormatSet accepted,
                                       const Limits& limits) {
  const Format format = SniffFormat(bytes);
  // Contains is false for kUnknown as well, so this test has to come first to give the more exact
  // reason.
  if (format == Format::kUnknown) return base::Fail("no known picture format");
  if (!accepted.Contains(format)) return base::Fail("a picture format not accepted here");
  switch (format) {
    case Format::kPng:
      return DecodePng(bytes, limits);
    case Format::kJpeg:
      return DecodeJpeg(bytes, limits);
    case Format::kGif:
      return DecodeGif(bytes, limits);
    case Format::kBmp:
      return DecodeBmp(bytes, limits);
    case Format::kIcon:
    case Format::kCursor:
      return DecodeIcon(bytes, limits);
    case Format::kPcx:
      return DecodePcx(bytes, limits);
    case Format::kUnknown:
      break;
  }
  return base::Fail("no known picture format");
}

}  // namespace codecs
