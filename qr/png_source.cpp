// PNG rows through the shared hardened libpng reader, from a byte buffer.
#include "qr/png_source.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "codecs/png_reader.h"
#include "qr/conversion_limits.h"

namespace qr {
namespace {

constexpr double kDisplayGamma = 2.2;
constexpr double kSrgbFileGamma = 0.45455;
constexpr double kGammaThreshold = 0.05;

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int color_type = 0;
  int interlace = 0;
  bool srgb = false;
  png_fixed_point gamma = 0;  // 0: no usable gAMA chunk
};

// Reads up to the first image data and installs the transforms to 8-bit RGB. Runs guarded: a
// libpng error leaves it by a jump, and a picture outside the limits by png_error.
void ReadHeaderAndSetTransforms(png_structp png, png_infop info, PngHeader* header) {
  // Every chunk's CRC is still checked, and it covers the same compressed bytes; skipping
  // zlib's second checksum saves about a tenth of the time on large RGBA pictures.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  png_get_IHDR(png, info, &header->width, &header->height, &header->bit_depth, &header->color_type,
               &header->interlace, nullptr, nullptr);
  header->srgb = png_get_valid(png, info, PNG_INFO_sRGB) != 0;
  if (png_get_valid(png, info, PNG_INFO_gAMA)) png_get_gAMA_fixed(png, info, &header->gamma);
  if (!codecs::WithinLimits(header->width, header->height, kConversionLimits)) {
    png_error(png, "picture too large");
  }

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
  if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8) {
    png_error(png, "unexpected row format");
  }
}

double FileGamma(const PngHeader& header) {
  if (header.srgb || header.gamma <= 0) return kSrgbFileGamma;
  return header.gamma / 100000.0;
}

class PngSource final : public PictureSource {
 public:
  PngSource(std::unique_ptr<codecs::PngReader> decoder, const PngHeader& header)
      : PictureSource(header.width, header.height), decoder_(std::move(decoder)) {
    if (header.color_type != PNG_COLOR_TYPE_PALETTE) gamma_ = MakeGammaTable(FileGamma(header));
  }

  // Interlaced pictures are only complete after the last pass, so they are read whole first.
  bool ReadAllPasses() {
    const size_t stride = size_t{Width()} * 3;
    whole_.resize(stride * Height());
    std::vector<png_bytep> rows(Height());
    for (uint32_t y = 0; y < Height(); ++y) rows[y] = whole_.data() + stride * y;
    png_structp png = decoder_->png();
    png_bytepp row_pointers = rows.data();
    return decoder_->Guarded([png, row_pointers] { png_read_image(png, row_pointers); });
  }

  bool ReadRow(uint8_t* rgb) override {
    const size_t stride = size_t{Width()} * 3;
    if (!whole_.empty()) {
      std::memcpy(rgb, whole_.data() + stride * next_row_++, stride);
    } else {
      png_structp png = decoder_->png();
      if (!decoder_->Guarded([png, rgb] { png_read_row(png, rgb, nullptr); })) return false;
    }
    if (!gamma_.identity) {
      for (size_t i = 0; i < stride; ++i) rgb[i] = gamma_.map[rgb[i]];
    }
    return true;
  }

 private:
  std::unique_ptr<codecs::PngReader> decoder_;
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

OpenedPicture OpenPngSource(const base::Bytes& file) {
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return {};
  auto decoder = std::make_unique<codecs::PngReader>(file, kConversionLimits);
  PngHeader header;
  png_structp png = decoder->png();
  png_infop info = decoder->info();
  PngHeader* read = &header;
  if (!decoder->ok() ||
      !decoder->Guarded([png, info, read] { ReadHeaderAndSetTransforms(png, info, read); })) {
    return {DecodeStatus::kBroken, nullptr};
  }
  const bool interlaced = header.interlace != PNG_INTERLACE_NONE;
  auto source = std::make_unique<PngSource>(std::move(decoder), header);
  if (interlaced && !source->ReadAllPasses()) return {DecodeStatus::kBroken, nullptr};
  return {DecodeStatus::kReady, std::move(source)};
}

}  // namespace qr
