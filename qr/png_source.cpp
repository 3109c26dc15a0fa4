// PNG rows through libpng from a byte buffer. Each setjmp sits in a small function of its own.
#include "qr/png_source.h"

#include <png.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace kestrune {
namespace {

constexpr double kDisplayGamma = 2.2;
constexpr double kSrgbFileGamma = 0.45455;
constexpr double kGammaThreshold = 0.05;

// Chunks that libpng reads whole into a buffer as long as the chunk says it is (text, ICC
// profile, suggested palettes, Exif, calibration). The conversion uses none of them, and a few
// hostile bytes claiming a gigabyte-long text chunk must not make libpng allocate a gigabyte,
// so they are skipped unread. Four letters and a NUL each.
constexpr png_byte kSkippedChunks[] = "iCCP\0sPLT\0tEXt\0zTXt\0iTXt\0eXIf\0pCAL\0sCAL";
constexpr int kSkippedChunkCount = sizeof kSkippedChunks / 5;

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->offset) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int color_type = 0;
  int interlace = 0;
  bool srgb = false;
  png_fixed_point gamma = 0;  // 0: no usable gAMA chunk
};

// Reads up to the first image data and installs the transforms to 8-bit RGB.
bool ReadHeaderAndSetTransforms(png_structp png, png_infop info, PngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
  // Every chunk's CRC is still checked, and it covers the same compressed bytes; skipping
  // zlib's second checksum saves about a tenth of the time on large RGBA pictures.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  png_get_IHDR(png, info, &header->width, &header->height, &header->bit_depth, &header->color_type,
               &header->interlace, nullptr, nullptr);
  header->srgb = png_get_valid(png, info, PNG_INFO_sRGB) != 0;
  if (png_get_valid(png, info, PNG_INFO_gAMA)) png_get_gAMA_fixed(png, info, &header->gamma);
  if (!PictureSizeAllowed(header->width, header->height)) return false;

  // Low depths: one sample per byte; grayscale scaled to 0..255, palette indices kept.
  png_set_packing(png);
  if (header->color_type == PNG_COLOR_TYPE_GRAY && header->bit_depth < 8) {
    png_set_expand_gray_1_2_4_to_8(png);
  }
  // Palette colours as stored; a tRNS chunk would add alpha, which is stripped below.
  if (header->color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (header->bit_depth == 16) png_set_scale_16(png);
  png_set_strip_alpha(png);
  if (header->color_type == PNG_COLOR_TYPE_GRAY ||
      header->color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (header->interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return png_get_channels(png, info) == 3 && png_get_bit_depth(png, info) == 8;
}

bool ReadOneRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool ReadWholeImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

double FileGamma(const PngHeader& header) {
  if (header.srgb || header.gamma <= 0) return kSrgbFileGamma;
  return header.gamma / 100000.0;
}

// The libpng structures and the reader they pull from, released together.
struct PngDecoder {
  explicit PngDecoder(const Bytes& file) : reader{file.data(), file.size(), 0} {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png) info = png_create_info_struct(png);
    if (info) png_set_read_fn(png, &reader, ReadFromMemory);
  }
  ~PngDecoder() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
  MemoryReader reader;
};

class PngSource final : public PictureSource {
 public:
  PngSource(std::unique_ptr<PngDecoder> decoder, const PngHeader& header)
      : PictureSource(header.width, header.height), decoder_(std::move(decoder)) {
    if (header.color_type != PNG_COLOR_TYPE_PALETTE) gamma_ = MakeGammaTable(FileGamma(header));
  }

  // Interlaced pictures are only complete after the last pass, so they are read whole first.
  bool ReadAllPasses() {
    const size_t stride = size_t{Width()} * 3;
    whole_.resize(stride * Height());
    std::vector<png_bytep> rows(Height());
    for (uint32_t y = 0; y < Height(); ++y) rows[y] = whole_.data() + stride * y;
    return ReadWholeImage(decoder_->png, rows.data());
  }

  bool ReadRow(uint8_t* rgb) override {
    const size_t stride = size_t{Width()} * 3;
    if (!whole_.empty()) {
      std::memcpy(rgb, whole_.data() + stride * next_row_++, stride);
    } else if (!ReadOneRow(decoder_->png, rgb)) {
      return false;
    }
    if (!gamma_.identity) {
      for (size_t i = 0; i < stride; ++i) rgb[i] = gamma_.map[rgb[i]];
    }
    return true;
  }

 private:
  std::unique_ptr<PngDecoder> decoder_;
  GammaTable gamma_;
  std::vector<uint8_t> whole_;
  uint32_t next_row_ = 0;
};

}  // namespace

GammaTable MakeGammaTable(double file_gamma) {
  GammaTable table;
  if (!(file_gamma > 0) || std::fabs(kDisplayGamma * file_gamma - 1.0) <= kGammaThreshold) {
    return table;
  }
  table.identity = false;
  const double exponent = 1.0 / (kDisplayGamma * file_gamma);
  for (int i = 0; i < 256; ++i) {
    table.map[i] = static_cast<uint8_t>(std::lround(255.0 * std::pow(i / 255.0, exponent)));
  }
  return table;
}

OpenedPicture OpenPngSource(const Bytes& file) {
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return {};
  auto decoder = std::make_unique<PngDecoder>(file);
  PngHeader header;
  if (!decoder->info || !ReadHeaderAndSetTransforms(decoder->png, decoder->info, &header)) {
    return {DecodeStatus::kBroken, nullptr};
  }
  const bool interlaced = header.interlace != PNG_INTERLACE_NONE;
  auto source = std::make_unique<PngSource>(std::move(decoder), header);
  if (interlaced && !source->ReadAllPasses()) return {DecodeStatus::kBroken, nullptr};
  return {DecodeStatus::kReady, std::move(source)};
}

}  // namespace kestrune
