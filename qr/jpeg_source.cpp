// JPEG rows through the shared hardened libjpeg reader, from a byte buffer.
#include "qr/jpeg_source.h"

#include <vector>

#include "codecs/jpeg_reader.h"
#include "qr/conversion_limits.h"

namespace qr {
namespace {

class JpegSource final : public PictureSource {
 public:
  // The base is initialised before reader_, so the dimensions are read while reader still holds
  // the object.
  explicit JpegSource(std::unique_ptr<codecs::JpegReader> reader)
      : PictureSource(reader->cinfo()->output_width, reader->cinfo()->output_height),
        reader_(std::move(reader)) {
    // A non-empty gray_ is also the flag by which ReadRow knows that rows have one component.
    if (reader_->cinfo()->output_components == 1) gray_.resize(Width());
  }

  bool ReadRow(uint8_t* rgb) override {
    if (gray_.empty()) return ReadScanline(rgb);
    if (!ReadScanline(gray_.data())) return false;
    // Gray sample x fills three bytes: x = 2 goes to rgb[6] to rgb[8].
    for (uint32_t x = 0; x < Width(); ++x) rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = gray_[x];
    return true;
  }

 private:
  bool ReadScanline(uint8_t* row) {
    j_decompress_ptr cinfo = reader_->cinfo();
    JDIMENSION read = 0;
    // The lambda reports the row count through this pointer; read stays 0 if an error ends the
    // call early.
    JDIMENSION* lines = &read;
    bool ok = reader_->Guarded([cinfo, row, lines] {
      JSAMPROW rows[1] = {row};
      *lines = jpeg_read_scanlines(cinfo, rows, 1);
    });
    return ok && read == 1;
  }

  std::unique_ptr<codecs::JpegReader> reader_;
  std::vector<uint8_t> gray_;
};

}  // namespace

OpenedPicture OpenJpegSource(const base::Bytes& file) {
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return {};
  auto reader = std::make_unique<codecs::JpegReader>(file);
  // An unreadable header still counts as not this format, so the next decoder gets its try; later
  // failures are kBroken and end the search.
  if (!reader->ReadHeader()) return {};
  j_decompress_ptr cinfo = reader->cinfo();
  // The library's default output space: grayscale for one component, RGB for YCbCr and RGB.
  if (cinfo->out_color_space != JCS_GRAYSCALE && cinfo->out_color_space != JCS_RGB) return {};
  // Checked before decompression starts, since libjpeg then allocates by these dimensions.
  if (!codecs::WithinLimits(cinfo->image_width, cinfo->image_height, kConversionLimits)) {
    return {DecodeStatus::kBroken, nullptr};
  }
  if (!reader->Guarded([cinfo] { jpeg_start_decompress(cinfo); })) {
    return {DecodeStatus::kBroken, nullptr};
  }
  // Built only now, because jpeg_start_decompress settles the output size and component count that
  // the constructor reads.
  return {DecodeStatus::kReady, std::make_unique<JpegSource>(std::move(reader))};
}

}  // namespace qr
