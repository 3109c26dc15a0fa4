// Test pictures made in memory with the real encoders: PNG (libpng), JPEG (libjpeg), GIF
// (giflib), and BMP files put together field by field. Each throws std::runtime_error when the
// library refuses the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/bytes.h"

namespace test_support {

struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  int color_type = 0;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;           // packed as PNG stores them
  std::vector<uint8_t> palette_rgb;  // 3 bytes per entry, palette images only
  std::vector<uint8_t> trns_alpha;   // palette images: alpha per entry
  int trns_gray = -1;                // gray images: the transparent gray level, or -1
  std::optional<double> gamma;       // gAMA chunk
  bool srgb = false;
  bool raw_srgb = false;  // an sRGB chunk put in by hand after IHDR, so it can disagree with gAMA
};
inline PngPicture NewPng(uint32_t width, uint32_t height, int color_type, int bit_depth) {
  PngPicture picture;
  picture.width = width, picture.height = height, picture.color_type = color_type;
  picture.bit_depth = bit_depth;
  return picture;
}
Bytes EncodePng(const PngPicture& picture);

// `samples` holds width * height * components bytes (1 gray, 3 RGB, 4 CMYK).
Bytes EncodeJpeg(int width, int height, int components, const Bytes& samples, int quality = 100);

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int disposal = 0;              // DISPOSE_* of giflib
  int delay_cs = 0;              // hundredths of a second
  int transparent = -1;          // colour index, or -1
  std::vector<uint8_t> indices;  // width * height, rows top-down
};
// The global palette holds `palette_rgb` (3 bytes per entry, a power of two entries).
Bytes EncodeGif(int width, int height, const std::vector<uint8_t>& palette_rgb,
                const std::vector<GifFrame>& frames);

// Little-endian fields and device-independent bitmaps for BMP and icon files.
void PutU16(Bytes& out, uint32_t value);
void PutU32(Bytes& out, uint32_t value);
// A 40-byte BITMAPINFOHEADER.
Bytes InfoHeader(int32_t width, int32_t height, int bit_count, uint32_t compression = 0,
                 uint32_t colors_used = 0);
// "BM" file header + `dib` (header, masks, palette) + `bits`, with the pixel offset filled in.
Bytes BmpFile(const Bytes& dib, const Bytes& bits);

}  // namespace test_support
