// PCX: a 128-byte header, RLE scan lines holding each plane in turn, and for 256-colour files
// a palette in the last 769 bytes (a 0x0C marker and 256 RGB triples).
#include "codecs/decode_pcx.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codecs/byte_order.h"
#include "codecs/image_limits.h"

namespace codecs {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteSize = 1 + 256 * 3;
constexpr uint8_t kPaletteMarker = 0x0C;

struct PcxHeader {
  int64_t width = 0;
  int64_t height = 0;
  int bits_per_pixel = 0;
  int planes = 0;
  size_t bytes_per_line = 0;
};

std::optional<PcxHeader> ParseHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || bytes[0] != 0x0A || bytes[2] != 1) return std::nullopt;
  PcxHeader h;
  const int64_t x_min = LoadU16Le(&bytes[4]);
  const int64_t y_min = LoadU16Le(&bytes[6]);
  const int64_t x_max = LoadU16Le(&bytes[8]);
  const int64_t y_max = LoadU16Le(&bytes[10]);
  h.width = x_max - x_min + 1;
  h.height = y_max - y_min + 1;
  h.bits_per_pixel = bytes[3];
  h.planes = bytes[65];
  h.bytes_per_line = LoadU16Le(&bytes[66]);
  const bool supported = (h.bits_per_pixel == 8 && (h.planes == 1 || h.planes == 3)) ||
                         (h.bits_per_pixel == 1 && h.planes == 1);
  const uint64_t needed =
      (static_cast<uint64_t>(std::max<int64_t>(h.width, 0)) * h.bits_per_pixel + 7) / 8;
  if (!supported || h.bytes_per_line < needed) return std::nullopt;
  return h;
}

// Expands RLE data one scan line at a time: a byte with both top bits set repeats the next
// byte (its low six bits) times; any other byte stands for itself. Runs may cross lines.
class RleReader {
 public:
  explicit RleReader(std::span<const uint8_t> data) : data_(data) {}

  bool ReadLine(std::vector<uint8_t>& line) {
    for (uint8_t& out : line) {
      if (run_left_ == 0 && !StartRun()) return false;
      out = run_value_;
      --run_left_;
    }
    return true;
  }

 private:
  bool StartRun() {
    while (run_left_ == 0) {
      if (at_ >= data_.size()) return false;
      const uint8_t byte = data_[at_++];
      if ((byte & 0xC0) != 0xC0) {
        run_value_ = byte;
        run_left_ = 1;
      } else {
        if (at_ >= data_.size()) return false;
        run_value_ = data_[at_++];
        run_left_ = byte & 0x3F;  // a count of 0 is legal and yields nothing
      }
    }
    return true;
  }

  std::span<const uint8_t> data_;
  size_t at_ = 0;
  uint8_t run_value_ = 0;
  size_t run_left_ = 0;
};

std::optional<std::array<uint32_t, 256>> ReadTrailingPalette(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize + kPaletteSize) return std::nullopt;
  const uint8_t* palette = &bytes[bytes.size() - kPaletteSize];
  if (palette[0] != kPaletteMarker) return std::nullopt;
  std::array<uint32_t, 256> colors;
  for (size_t i = 0; i < 256; ++i) {
    const uint8_t* rgb = palette + 1 + 3 * i;
    colors[i] = PackArgb(0xFF, rgb[0], rgb[1], rgb[2]);
  }
  return colors;
}

void ConvertLine(const PcxHeader& h, const std::vector<uint8_t>& line,
                 const std::array<uint32_t, 256>& colors, uint32_t* out) {
  const size_t stride = h.bytes_per_line;
  for (int64_t x = 0; x < h.width; ++x) {
    if (h.bits_per_pixel == 1) {
      const bool white = (line[x / 8] >> (7 - x % 8)) & 1;
      out[x] = white ? 0xFFFFFFFF : 0xFF000000;
    } else if (h.planes == 1) {
      out[x] = colors[line[x]];
    } else {
      out[x] = PackArgb(0xFF, line[x], line[stride + x], line[2 * stride + x]);
    }
  }
}

base::Result<DecodedImage> DecodePcxBody(std::span<const uint8_t> bytes, const Limits& limits) {
  const auto header = ParseHeader(bytes);
  if (!header) return base::Fail("PCX: the header is broken or of a kind not read here");
  std::array<uint32_t, 256> colors{};
  std::span<const uint8_t> data = bytes.subspan(kHeaderSize);
  if (header->bits_per_pixel == 8 && header->planes == 1) {
    const auto palette = ReadTrailingPalette(bytes);
    if (!palette) return base::Fail("PCX: the 256-colour palette is missing");
    colors = *palette;
    data = data.first(data.size() - kPaletteSize);
  }
  // Two bytes of RLE data expand to at most 63, so shorter data cannot fill the picture; this
  // keeps a short file with a large header from allocating.
  const uint64_t line_bytes = uint64_t{header->bytes_per_line} * header->planes;
  if (data.size() * uint64_t{63} / 2 < line_bytes * std::max<int64_t>(header->height, 0)) {
    return base::Fail("PCX: too little data for its size");
  }
  auto image = AllocateImage(header->width, header->height, limits);
  if (!image) return image;

  std::vector<uint8_t> line(header->bytes_per_line * header->planes);
  RleReader reader(data);
  uint32_t* out = image->frames[0].argb.data();
  for (int64_t y = 0; y < header->height; ++y, out += header->width) {
    if (!reader.ReadLine(line)) return base::Fail("PCX: the pixel data is cut short");
    ConvertLine(*header, line, colors, out);
  }
  return image;
}

}  // namespace

base::Result<DecodedImage> DecodePcx(std::span<const uint8_t> bytes, const Limits& limits) {
  return DecodeWithoutThrowing([&] { return DecodePcxBody(bytes, limits); });
}

}  // namespace codecs
