// Device-independent bitmap headers and pixel rows: palettes, 16/24/32-bit with bit-field
// masks, and RLE8/RLE4 streams.
#include "codecs/decode_dib.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "codecs/byte_order.h"
#include "codecs/image_limits.h"

namespace codecs {
namespace {

// Turns a bitmap header and its pixel bytes into 32-bit ARGB pixels, in two calls. ParseDibHeader
// reads and checks the header; DecodeDibPixels then takes that DibHeader, with palette and pixel
// bytes as separate spans, and does not check the layout again. Indexed pixels go through a
// 256-entry colour table, 16- and 32-bit ones through four mask-driven channels, and 24-bit ones
// are packed directly. Run-length data has its own loop that tests bounds as it goes, while plain
// rows are checked once for total size before the image is allocated.
constexpr uint32_t kCoreHeaderSize = 12;

bool IsInfoHeaderSize(uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The compression value is cast straight from the file, so it may match no enumerator; such values
// fall out of the switch and are refused. Top-down RLE is refused too, because DecodeRle only
// writes rows bottom-up.
bool IsSupportedLayout(const DibHeader& h) {
  switch (h.compression) {
    case DibCompression::kRgb:
      return h.bit_count == 1 || h.bit_count == 4 || h.bit_count == 8 || h.bit_count == 16 ||
             h.bit_count == 24 || h.bit_count == 32;
    case DibCompression::kRle8:
      return h.bit_count == 8 && !h.top_down;
    case DibCompression::kRle4:
      return h.bit_count == 4 && !h.top_down;
    case DibCompression::kBitfields:
    case DibCompression::kAlphaBitfields:
      return h.bit_count == 16 || h.bit_count == 32;
  }
  return false;
}

std::optional<DibHeader> ParseCoreHeader(std::span<const uint8_t> dib) {
  if (dib.size() < kCoreHeaderSize) return std::nullopt;
  DibHeader h;
  h.width = LoadU16Le(&dib[4]);
  h.height = LoadU16Le(&dib[6]);
  h.bit_count = LoadU16Le(&dib[10]);
  h.palette_offset = kCoreHeaderSize;
  h.palette_entry_size = 3;
  // The core header has no colour count, so the palette is always full: 4 bits give 16 entries of
  // 3 bytes.
  if (h.bit_count <= 8) h.palette_count = size_t{1} << h.bit_count;
  return h;
}

// Bit-field masks sit inside V2 and later headers, or follow a plain info header.
bool ReadMasks(std::span<const uint8_t> dib, uint32_t header_size, DibHeader& h) {
  // For a 40-byte header this count also moves the palette: three masks put it at offset 52, four
  // at 56.
  const size_t mask_count = h.compression == DibCompression::kAlphaBitfields ? 4 : 3;
  size_t at = 40;
  if (header_size == 40) {
    if (dib.size() < 40 + 4 * mask_count) return false;
    h.palette_offset = 40 + 4 * mask_count;
  } else {
    // A 52-byte header has room for three masks only, so a request for four fails there. From 56
    // bytes on, the alpha mask is read even for kBitfields, which is how such files get
    // transparency.
    const size_t in_header = header_size >= 56 ? 4 : 3;
    if (mask_count > in_header) return false;
    h.palette_offset = header_size;
    for (size_t i = 0; i < in_header; ++i) h.masks[i] = LoadU32Le(&dib[at + 4 * i]);
    h.has_masks = true;
    return true;
  }
  for (size_t i = 0; i < mask_count; ++i) h.masks[i] = LoadU32Le(&dib[at + 4 * i]);
  h.has_masks = true;
  return true;
}

std::optional<DibHeader> ParseInfoHeader(std::span<const uint8_t> dib, uint32_t header_size) {
  if (dib.size() < header_size) return std::nullopt;
  DibHeader h;
  const int32_t width = LoadI32Le(&dib[4]);
  const int32_t height = LoadI32Le(&dib[8]);
  // The smallest int32 has no positive counterpart, so negating it below would overflow.
  if (height == std::numeric_limits<int32_t>::min()) return std::nullopt;
  h.width = width;
  h.top_down = height < 0;
  h.height = height < 0 ? -height : height;
  h.bit_count = LoadU16Le(&dib[14]);
  h.compression = static_cast<DibCompression>(LoadU32Le(&dib[16]));
  h.palette_offset = header_size;
  const bool bitfields = h.compression == DibCompression::kBitfields ||
                         h.compression == DibCompression::kAlphaBitfields;
  if (bitfields && !ReadMasks(dib, header_size, h)) return std::nullopt;
  if (h.bit_count >= 1 && h.bit_count <= 8) {
    const size_t full = size_t{1} << h.bit_count;
    const uint32_t used = LoadU32Le(&dib[32]);
    // Zero means a full palette, and larger counts are cut to it: at 4 bits, 0 and 300 both give
    // 16, while 10 stays 10.
    h.palette_count = used == 0 || used > full ? full : used;
  }
  return h;
}

// Files without masks get 5-5-5 for 16 bits and 8-8-8 for 32. The alpha mask stays 0, which
// Channel reports as absent, so these pixels come out opaque.
void SetDefaultMasks(DibHeader& h) {
  if (h.has_masks) return;
  if (h.bit_count == 16) h.masks = {0x7C00, 0x03E0, 0x001F, 0};
  if (h.bit_count == 32) h.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
}

// One colour channel described by a bit mask, scaled to 8 bits.
class Channel {
 public:
  explicit Channel(uint32_t mask)
      : mask_(mask),
        shift_(mask == 0 ? 0 : std::countr_zero(mask)),
        bits_(mask == 0 ? 0 : std::bit_width(mask >> shift_)) {}

  uint8_t Extract(uint32_t value, uint8_t if_absent) const {
    if (mask_ == 0) return if_absent;
    const uint32_t v = (value & mask_) >> shift_;
    // Wide channels keep their top 8 bits. Narrow ones are scaled with rounding so that full scale
    // reaches 255: for 5 bits, 31 gives 255 and 16 gives (4080 + 15) / 31 = 132.
    if (bits_ >= 8) return static_cast<uint8_t>(v >> (bits_ - 8));
    const uint32_t max = (uint32_t{1} << bits_) - 1;
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }

 private:
  uint32_t mask_;
  int shift_;
  int bits_;
};

struct MaskedLayout {
  Channel red, green, blue, alpha;
  uint32_t Convert(uint32_t value) const {
    return PackArgb(alpha.Extract(value, 0xFF), red.Extract(value, 0), green.Extract(value, 0),
                    blue.Extract(value, 0));
  }
};

std::array<uint32_t, 256> ReadPalette(const DibHeader& h, std::span<const uint8_t> palette) {
  std::array<uint32_t, 256> colors;
  // Every index a pixel can hold has a colour, so lookups need no check even when the file's
  // palette is short.
  colors.fill(PackArgb(0xFF, 0, 0, 0));
  const size_t count =
      std::min({h.palette_count, palette.size() / h.palette_entry_size, size_t{256}});
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = &palette[i * h.palette_entry_size];
    // Palette entries are stored blue, green, red; a fourth byte, if present, is ignored.
    colors[i] = PackArgb(0xFF, entry[2], entry[1], entry[0]);
  }
  return colors;
}

void DecodeRow(const DibHeader& h, const uint8_t* src, const std::array<uint32_t, 256>& colors,
               const MaskedLayout& layout, uint32_t* out) {
  const int width = h.width;
  switch (h.bit_count) {
    case 1:
    case 4:
    case 8: {
      const int bits = h.bit_count;
      const int per_byte = 8 / bits;
      const unsigned index_mask = (1u << bits) - 1;
      for (int x = 0; x < width; ++x) {
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 10 reads byte 1 shifted by 5.
        const int shift = 8 - bits * (x % per_byte + 1);
        out[x] = colors[(src[x / per_byte] >> shift) & index_mask];
      }
      break;
    }
    case 16:
      for (int x = 0; x < width; ++x) out[x] = layout.Convert(LoadU16Le(src + 2 * x));
      break;
    case 24:
      for (int x = 0; x < width; ++x, src += 3) out[x] = PackArgb(0xFF, src[2], src[1], src[0]);
      break;
    default:
      for (int x = 0; x < width; ++x) out[x] = layout.Convert(LoadU32Le(src + 4 * x));
      break;
  }
}

// The caller has checked that `bits` holds every row.
void DecodeRows(const DibHeader& h, int rows, std::span<const uint8_t> bits,
                const std::array<uint32_t, 256>& colors, const MaskedLayout& layout,
                std::vector<uint32_t>& out) {
  const uint64_t stride = DibStride(h.width, h.bit_count);
  for (int y = 0; y < rows; ++y) {
    // Uses `rows`, not h.height, which for icons also counts the mask rows. With 3 bottom-up rows,
    // stored row 0 lands in output row 2.
    const int out_row = h.top_down ? y : rows - 1 - y;
    DecodeRow(h, bits.data() + stride * y, colors, layout,
              out.data() + static_cast<size_t>(out_row) * h.width);
  }
}

// RLE8/RLE4: pairs of (count, value) runs and zero-count escapes for end of line, end of
// bitmap, a cursor jump and literal runs padded to 16 bits. Rows run bottom-up.
bool DecodeRle(const DibHeader& h, int rows, std::span<const uint8_t> bits,
               const std::array<uint32_t, 256>& colors, std::vector<uint32_t>& out) {
  const bool rle4 = h.compression == DibCompression::kRle4;
  int64_t x = 0;
  int64_t y = 0;
  auto put = [&](uint8_t index) {
    // Runs and jumps may leave the picture; those pixels are dropped, not wrapped to the next row,
    // while x still advances.
    if (x < h.width && y < rows)
      out[static_cast<size_t>(rows - 1 - y) * h.width + x] = colors[index];
    ++x;
  };
  size_t at = 0;
  while (y < rows) {
    // `at` never exceeds bits.size(), so this subtraction cannot wrap; the other reads below rely
    // on the same rule.
    if (bits.size() - at < 2) return false;
    const uint8_t count = bits[at];
    const uint8_t value = bits[at + 1];
    at += 2;
    if (count > 0) {
      // An RLE4 run alternates the two nibbles, high first: count 5 with value 0x12 draws 1, 2, 1,
      // 2, 1.
      for (int i = 0; i < count; ++i) put(rle4 ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (bits.size() - at < 2) return false;
      x += bits[at];
      y += bits[at + 1];
      at += 2;
    } else {
      const size_t length = rle4 ? (value + 1) / 2 : value;
      if (bits.size() - at < length) return false;
      for (int i = 0; i < value; ++i) {
        const uint8_t byte = bits[at + (rle4 ? i / 2 : i)];
        put(rle4 ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
      }
      // Literal runs are padded to an even length: 5 RLE4 pixels take 3 bytes and skip 4. The
      // clamp lets the last run omit its padding without breaking the bound on `at`.
      at += (length + 1) & ~size_t{1};
      at = std::min(at, bits.size());
    }
  }
  return true;
}

}  // namespace

base::Result<DibHeader> ParseDibHeader(std::span<const uint8_t> dib) {
  if (dib.size() < 4) return base::Fail("DIB: the header is cut short");
  const uint32_t header_size = LoadU32Le(dib.data());
  std::optional<DibHeader> h;
  if (header_size == kCoreHeaderSize) {
    h = ParseCoreHeader(dib);
  } else if (IsInfoHeaderSize(header_size)) {
    h = ParseInfoHeader(dib, header_size);
  }
  if (!h) return base::Fail("DIB: the header is cut short or of an unknown size");
  // An info header's width is signed and may be negative here; its height has already lost its
  // sign.
  if (h->width <= 0 || h->height <= 0) return base::Fail("DIB: no pixels");
  if (!IsSupportedLayout(*h)) return base::Fail("DIB: a layout not read here");
  SetDefaultMasks(*h);
  return *h;
}

uint64_t DibStride(int64_t width, int bit_count) {
  // Rounds up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16 bytes.
  return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bit_count) + 31) / 32 * 4;
}

base::Result<DecodedImage> DecodeDibPixels(const DibHeader& header, int rows,
                                           std::span<const uint8_t> palette,
                                           std::span<const uint8_t> bits, DibAlpha alpha,
                                           const Limits& limits) {
  const bool rle =
      header.compression == DibCompression::kRle8 || header.compression == DibCompression::kRle4;
  // Uncompressed rows must all be there; finding that out before allocating keeps a short
  // file with a large header cheap.
  if (!rle &&
      DibStride(header.width, header.bit_count) * static_cast<uint64_t>(rows) > bits.size()) {
    return base::Fail("DIB: the pixel data is cut short");
  }
  auto image = AllocateImage(header.width, rows, limits);
  if (!image) return image;
  const auto colors = ReadPalette(header, palette);
  // Masks from the file win over the caller's choice, even when their alpha mask is 0.
  const bool fourth_byte_alpha =
      !header.has_masks && header.bit_count == 32 && alpha == DibAlpha::kUseFourthByte;
  const MaskedLayout layout{Channel(header.masks[0]), Channel(header.masks[1]),
                            Channel(header.masks[2]),
                            Channel(fourth_byte_alpha ? 0xFF000000 : header.masks[3])};
  std::vector<uint32_t>& out = image->frames[0].argb;
  if (!rle) {
    DecodeRows(header, rows, bits, colors, layout, out);
  } else if (!DecodeRle(header, rows, bits, colors, out)) {
    return base::Fail("DIB: the run-length data is broken");
  }
  return image;
}

}  // namespace codecs
