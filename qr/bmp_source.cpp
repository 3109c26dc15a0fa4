// A small BMP reader working on the file in memory; rows are found by index, so bottom-up files
// are delivered top to bottom without a copy of the whole picture.
#include "qr/bmp_source.h"

#include <array>
#include <bit>

namespace kestrune {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// One colour channel described by a mask: where it sits and how to stretch it to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  explicit Channel(uint32_t m) : mask(m) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  uint8_t Extract(uint32_t pixel) const {
    if (max == 0) return 0;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255u / max);
  }
};

struct BmpLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  bool top_down = false;
  uint16_t bits = 0;
  size_t pixels_offset = 0;
  size_t stride = 0;
  std::array<uint8_t, 256 * 3> palette{};  // RGB; missing entries stay black
  std::array<uint32_t, 3> masks{};         // red, green, blue for 16 and 32 bits
};

class BmpSource final : public PictureSource {
 public:
  BmpSource(const Bytes& file, const BmpLayout& layout)
      : PictureSource(layout.width, layout.height),
        file_(file),
        layout_(layout),
        red_(layout.masks[0]),
        green_(layout.masks[1]),
        blue_(layout.masks[2]) {}

  bool ReadRow(uint8_t* rgb) override {
    const uint32_t stored_row = layout_.top_down ? next_row_ : Height() - 1 - next_row_;
    ++next_row_;
    const uint8_t* row = file_.data() + layout_.pixels_offset + layout_.stride * stored_row;
    for (uint32_t x = 0; x < Width(); ++x, rgb += 3) Pixel(row, x, rgb);
    return true;
  }

 private:
  void Pixel(const uint8_t* row, uint32_t x, uint8_t* rgb) const {
    const uint16_t bits = layout_.bits;
    if (bits <= 8) {
      const uint32_t bit = x * bits;
      const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
      const uint8_t* colour = &layout_.palette[index * 3];
      rgb[0] = colour[0], rgb[1] = colour[1], rgb[2] = colour[2];
    } else if (bits == 24) {
      rgb[0] = row[3 * x + 2], rgb[1] = row[3 * x + 1], rgb[2] = row[3 * x];
    } else {
      const uint32_t pixel = bits == 16 ? Le16(row + 2 * x) : Le32(row + 4 * x);
      rgb[0] = red_.Extract(pixel), rgb[1] = green_.Extract(pixel), rgb[2] = blue_.Extract(pixel);
    }
  }

  const Bytes& file_;
  BmpLayout layout_;
  Channel red_, green_, blue_;
  uint32_t next_row_ = 0;
};

void ReadPalette(const Bytes& file, size_t offset, uint32_t header_size, uint32_t count,
                 BmpLayout* layout) {
  const size_t entry = header_size == kCoreHeaderSize ? 3 : 4;
  for (uint32_t i = 0; i < count && i < 256 && offset + entry * (i + 1) <= file.size(); ++i) {
    const uint8_t* bgr = file.data() + offset + entry * i;
    layout->palette[3 * i] = bgr[2], layout->palette[3 * i + 1] = bgr[1];
    layout->palette[3 * i + 2] = bgr[0];
  }
}

bool ReadMasks(const Bytes& file, uint32_t header_size, uint32_t compression, BmpLayout* layout) {
  if (compression == kRgb) {
    layout->masks = layout->bits == 16 ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                       : std::array<uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    return true;
  }
  // Masks follow the 40-byte header, or are part of the longer headers at the same place.
  const size_t at = kFileHeaderSize + 40;
  if (at + 12 > file.size() || (header_size > 40 && header_size < 52)) return false;
  for (int i = 0; i < 3; ++i) layout->masks[i] = Le32(file.data() + at + 4 * i);
  return true;
}

bool ReadLayout(const Bytes& file, BmpLayout* layout) {
  if (file.size() < kFileHeaderSize + 4) return false;
  const uint8_t* header = file.data() + kFileHeaderSize;
  const uint32_t header_size = Le32(header);
  if (header_size != kCoreHeaderSize && (header_size < 40 || header_size > 124)) return false;
  if (kFileHeaderSize + header_size > file.size()) return false;
  int64_t height = 0;
  uint32_t compression = kRgb;
  uint32_t colours_used = 0;
  if (header_size == kCoreHeaderSize) {
    layout->width = Le16(header + 4);
    height = Le16(header + 6);
    layout->bits = Le16(header + 10);
  } else {
    layout->width = Le32(header + 4);
    height = static_cast<int32_t>(Le32(header + 8));
    layout->bits = Le16(header + 14);
    compression = Le32(header + 16);
    colours_used = Le32(header + 32);
  }
  layout->top_down = height < 0;
  layout->height = static_cast<uint32_t>(height < 0 ? -height : height);
  if (!PictureSizeAllowed(layout->width, layout->height)) return false;

  const uint16_t bits = layout->bits;
  if (bits == 1 || bits == 4 || bits == 8) {
    if (compression != kRgb) return false;  // run-length compression is not supported
    ReadPalette(file, kFileHeaderSize + header_size, header_size,
                colours_used ? colours_used : 1u << bits, layout);
  } else if (bits == 16 || bits == 32) {
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields) {
      return false;
    }
    if (!ReadMasks(file, header_size, compression, layout)) return false;
  } else if (bits != 24 || compression != kRgb) {
    return false;
  }

  layout->pixels_offset = Le32(file.data() + 10);
  layout->stride = (size_t{layout->width} * bits + 31) / 32 * 4;
  return layout->pixels_offset <= file.size() &&
         (file.size() - layout->pixels_offset) / layout->stride >= layout->height;
}

}  // namespace

OpenedPicture OpenBmpSource(const Bytes& file) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return {};
  BmpLayout layout;
  if (!ReadLayout(file, &layout)) return {DecodeStatus::kBroken, nullptr};
  return {DecodeStatus::kReady, std::make_unique<BmpSource>(file, layout)};
}

}  // namespace kestrune
