// Dispatch from the sniffed format to its decoder.
#include "platform/codecs/decode_image.h"

#include "platform/codecs/decode_bmp.h"
#include "platform/codecs/decode_gif.h"
#include "platform/codecs/decode_icon.h"
#include "platform/codecs/decode_jpeg.h"
#include "platform/codecs/decode_pcx.h"
#include "platform/codecs/decode_png.h"
#include "platform/codecs/sniff_format.h"

namespace platform::codecs {

// The format comes from the bytes alone, and the limits pass unchanged to the chosen decoder. An
// empty result does not tell the caller whether the format was refused, unrecognised or failed to
// decode.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, FormatSet accepted,
                                        const Limits& limits) {
  const Format format = SniffFormat(bytes);
  // Tested before the switch, so a format the caller did not accept never reaches its decoder.
  if (!accepted.Contains(format)) return std::nullopt;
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
    // Even a set that contains kUnknown ends with no picture.
    case Format::kUnknown:
      break;
  }
  return std::nullopt;
}

}  // namespace platform::codecs
