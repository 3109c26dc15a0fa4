// BMP files: the 14-byte file header locates the pixel data; the rest is a plain DIB.
#include "codecs/decode_bmp.h"

#include "codecs/byte_order.h"
#include "codecs/decode_dib.h"
#include "codecs/image_limits.h"

namespace codecs {
namespace {

constexpr size_t kFileHeaderSize = 14;

base::Result<DecodedImage> DecodeBmpBody(std::span<const uint8_t> bytes, const Limits& limits) {
  if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
    return base::Fail("BMP: no file header");
  const std::span<const uint8_t> dib = bytes.subspan(kFileHeaderSize);
  const auto header = ParseDibHeader(dib);
  if (!header) return base::Fail(header.error);
  // The pixel data may not overlap the headers and must start inside the file.
  const uint64_t bits_offset = LoadU32Le(&bytes[10]);
  if (bits_offset < kFileHeaderSize + header->palette_offset || bits_offset > bytes.size()) {
    return base::Fail("BMP: the pixel data starts outside the file");
  }
  const std::span<const uint8_t> palette =
      dib.subspan(header->palette_offset, bits_offset - kFileHeaderSize - header->palette_offset);
  return DecodeDibPixels(*header, header->height, palette, bytes.subspan(bits_offset),
                         DibAlpha::kIgnoreUnmasked, limits);
}

}  // namespace

base::Result<DecodedImage> DecodeBmp(std::span<const uint8_t> bytes, const Limits& limits) {
  return DecodeWithoutThrowing([&] { return DecodeBmpBody(bytes, limits); });
}

}  // namespace codecs
