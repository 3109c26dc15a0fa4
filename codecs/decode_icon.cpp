// Icon and cursor directories: pick the best entry, then decode it as PNG or as a DIB whose
// height covers both the colour rows and the 1-bit AND mask below them.
#include "codecs/decode_icon.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codecs/byte_order.h"
#include "codecs/decode_dib.h"
#include "codecs/decode_png.h"
#include "codecs/image_limits.h"

namespace codecs {
namespace {

constexpr size_t kDirectoryHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kMaxAttempts = 4;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Candidate {
  std::span<const uint8_t> data;
  uint64_t area = 0;
  int bit_count = 0;
  bool png = false;
};

bool IsPng(std::span<const uint8_t> data) {
  return data.size() >= 8 &&
         std::equal(std::begin(kPngSignature), std::end(kPngSignature), data.begin());
}

// Reads the entry's own header for its real size and depth: directory fields are often wrong
// and in cursors hold the hot spot instead.
std::optional<Candidate> Probe(std::span<const uint8_t> data) {
  if (IsPng(data)) {
    if (data.size() < 24) return std::nullopt;
    return Candidate{data, uint64_t{LoadU32Be(&data[16])} * LoadU32Be(&data[20]), 32, true};
  }
  const auto header = ParseDibHeader(data);
  if (!header) return std::nullopt;
  return Candidate{data, uint64_t(header->width) * (header->height / 2), header->bit_count, false};
}

std::vector<Candidate> ListCandidates(std::span<const uint8_t> bytes) {
  std::vector<Candidate> candidates;
  if (bytes.size() < kDirectoryHeaderSize || LoadU16Le(&bytes[0]) != 0) return candidates;
  const uint16_t type = LoadU16Le(&bytes[2]);
  const size_t count = LoadU16Le(&bytes[4]);
  if ((type != 1 && type != 2) || bytes.size() < kDirectoryHeaderSize + count * kEntrySize) {
    return candidates;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* entry = &bytes[kDirectoryHeaderSize + i * kEntrySize];
    const uint64_t length = LoadU32Le(entry + 8);
    const uint64_t offset = LoadU32Le(entry + 12);
    if (offset >= bytes.size() || length == 0) continue;
    // A size field that runs past the end is cut to the file: the decoder then finds out
    // whether enough is there.
    const auto data = bytes.subspan(offset, std::min<uint64_t>(length, bytes.size() - offset));
    if (auto candidate = Probe(data)) candidates.push_back(*candidate);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) {
                     return a.area != b.area ? a.area > b.area : a.bit_count > b.bit_count;
                   });
  return candidates;
}

// Clears the alpha of every pixel whose AND-mask bit is set.
void ApplyMask(const DibHeader& h, int rows, const uint8_t* mask, std::vector<uint32_t>& argb) {
  const uint64_t stride = DibStride(h.width, 1);
  for (int y = 0; y < rows; ++y) {
    const uint8_t* src = mask + stride * y;
    uint32_t* out = argb.data() + static_cast<size_t>(h.top_down ? y : rows - 1 - y) * h.width;
    for (int x = 0; x < h.width; ++x) {
      if ((src[x / 8] >> (7 - x % 8)) & 1) out[x] &= 0x00FFFFFF;
    }
  }
}

base::Result<DecodedImage> DecodeIconBitmap(std::span<const uint8_t> data, const Limits& limits) {
  const auto header = ParseDibHeader(data);
  if (!header) return base::Fail(header.error);
  if (header->compression == DibCompression::kRle8 ||
      header->compression == DibCompression::kRle4) {
    return base::Fail("run-length bitmaps are not icons");
  }
  const int rows = header->height / 2;
  const uint64_t palette_size = header->palette_count * header->palette_entry_size;
  const uint64_t bits_start = header->palette_offset + palette_size;
  if (rows == 0 || bits_start > data.size()) return base::Fail("the bitmap is cut short");
  auto image = DecodeDibPixels(*header, rows, data.subspan(header->palette_offset, palette_size),
                               data.subspan(bits_start), DibAlpha::kUseFourthByte, limits);
  if (!image) return image;

  std::vector<uint32_t>& argb = image->frames[0].argb;
  const bool is_32_bit = header->bit_count == 32;
  if (is_32_bit && std::any_of(argb.begin(), argb.end(), [](uint32_t p) { return p >> 24 != 0; })) {
    return image;
  }
  // Without usable alpha the AND mask decides; 32-bit images may leave the mask out.
  if (is_32_bit) {
    for (uint32_t& pixel : argb) pixel |= 0xFF000000;
  }
  const uint64_t mask_start = bits_start + DibStride(header->width, header->bit_count) * rows;
  const uint64_t mask_size = DibStride(header->width, 1) * rows;
  if (data.size() - mask_start >= mask_size) {
    ApplyMask(*header, rows, data.data() + mask_start, argb);
  } else if (!is_32_bit) {
    return base::Fail("the mask is cut short");
  }
  return image;
}

base::Result<DecodedImage> DecodeIconBody(std::span<const uint8_t> bytes, const Limits& limits) {
  const std::vector<Candidate> candidates = ListCandidates(bytes);
  // A directory may list thousands of entries that all point at one large broken image; a few
  // attempts are enough for real files and keep such a file from costing thousands of decodes.
  const size_t attempts = std::min(candidates.size(), kMaxAttempts);
  std::string last_error = "no image in the directory";
  for (size_t i = 0; i < attempts; ++i) {
    const Candidate& candidate = candidates[i];
    auto image = candidate.png ? DecodePng(candidate.data, limits)
                               : DecodeIconBitmap(candidate.data, limits);
    if (image) return image;
    last_error = std::move(image.error);
  }
  return base::Fail("icon: " + last_error);
}

}  // namespace

base::Result<DecodedImage> DecodeIcon(std::span<const uint8_t> bytes, const Limits& limits) {
  return DecodeWithoutThrowing([&] { return DecodeIconBody(bytes, limits); });
}

}  // namespace codecs
