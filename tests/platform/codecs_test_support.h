// Writers for the codec tests: real libpng, libjpeg and giflib encoders that make test pictures
// in memory, plus small helpers to read fixtures and compare pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/decoded_image.h"

namespace codecs_test {

using Bytes = std::vector<uint8_t>;

struct PngPicture {
  int width = 0;
  int height = 0;
  int color_type = 0;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<Bytes> rows;           // packed as PNG stores them
  std::vector<uint8_t> palette_rgb;  // 3 bytes per entry, palette images only
  std::vector<uint8_t> trns_alpha;   // palette images: alpha per entry
  int trns_gray = -1;                // gray images: the transparent gray level, or -1
};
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

// Little-endian fields and device-independent bitmaps for BMP and icon tests.
void PutU16(Bytes& out, uint32_t value);
void PutU32(Bytes& out, uint32_t value);
// A 40-byte BITMAPINFOHEADER.
Bytes InfoHeader(int32_t width, int32_t height, int bit_count, uint32_t compression = 0,
                 uint32_t colors_used = 0);
// "BM" file header + `dib` (header, masks, palette) + `bits`, with the pixel offset filled in.
Bytes BmpFile(const Bytes& dib, const Bytes& bits);

Bytes ReadFixture(const std::string& name);

// The pixel at (x, y) of frame `frame`.
uint32_t PixelAt(const codecs::DecodedImage& image, int x, int y, size_t frame = 0);

// True when every channel of a and b differs by at most `tolerance`.
bool NearlyEqual(uint32_t a, uint32_t b, int tolerance);

}  // namespace codecs_test
