// Device-independent bitmaps: the header and pixel layout shared by BMP files and the bitmap
// images inside icons and cursors.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/result.h"
#include "codecs/decoded_image.h"

namespace codecs {

enum class DibCompression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kAlphaBitfields = 6
};

// What 32-bit pixels without an alpha mask mean: BMP files ignore the fourth byte (the way
// GDI+ treats them), icons carry their alpha there.
enum class DibAlpha { kIgnoreUnmasked, kUseFourthByte };

struct DibHeader {
  int width = 0;
  int height = 0;  // rows as stored; an icon's counts its colour rows and its mask rows
  bool top_down = false;
  int bit_count = 0;
  DibCompression compression = DibCompression::kRgb;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha; used for 16 and 32 bits
  bool has_masks = false;           // masks came from the file rather than the defaults
  size_t palette_offset = 0;        // from the start of the header
  size_t palette_entry_size = 4;    // 3 for the old core header
  size_t palette_count = 0;         // colours the header asks for (0 above 8 bits)
};

// Parses a BITMAPCOREHEADER, BITMAPINFOHEADER or one of its V2 to V5 extensions at the start
// of `dib`, with the bit-field masks that may follow an info header. A failure for sizes and
// layouts the decoder does not handle.
base::Result<DibHeader> ParseDibHeader(std::span<const uint8_t> dib);

// Bytes in one stored row of `width` pixels of `bit_count` bits (rows are padded to 4 bytes).
uint64_t DibStride(int64_t width, int bit_count);

// Decodes `rows` rows of pixel data from `bits` with the palette read from `palette` (which may
// hold fewer entries than the header asks for; missing ones are black). Pixels that RLE data
// skips stay transparent. A failure when `bits` is too short or the size exceeds `limits`.
base::Result<DecodedImage> DecodeDibPixels(const DibHeader& header, int rows,
                                           std::span<const uint8_t> palette,
                                           std::span<const uint8_t> bits, DibAlpha alpha,
                                           const Limits& limits);

}  // namespace codecs
