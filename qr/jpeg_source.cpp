// JPEG rows through libjpeg from a byte buffer. Each setjmp sits in a small function of its own.
#include "qr/jpeg_source.h"

#include <vector>

#include "qr/jpeg_error.h"

namespace kestrune {
namespace {

struct JpegDecoder {
  JpegDecoder() {
    cinfo.err = UseJpegErrorJump(&error);
    jpeg_create_decompress(&cinfo);
  }
  ~JpegDecoder() { jpeg_destroy_decompress(&cinfo); }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  JpegErrorJump error;
  jpeg_decompress_struct cinfo;
};

bool ReadHeader(jpeg_decompress_struct* cinfo, JpegErrorJump* error, const uint8_t* data,
                size_t size) {
  if (setjmp(error->jump)) return false;
  jpeg_mem_src(cinfo, const_cast<uint8_t*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  return true;
}

bool StartDecompress(jpeg_decompress_struct* cinfo, JpegErrorJump* error) {
  if (setjmp(error->jump)) return false;
  jpeg_start_decompress(cinfo);
  return true;
}

bool ReadScanline(jpeg_decompress_struct* cinfo, JpegErrorJump* error, uint8_t* row) {
  if (setjmp(error->jump)) return false;
  JSAMPROW rows[1] = {row};
  return jpeg_read_scanlines(cinfo, rows, 1) == 1;
}

class JpegSource final : public PictureSource {
 public:
  explicit JpegSource(std::unique_ptr<JpegDecoder> decoder)
      : PictureSource(decoder->cinfo.output_width, decoder->cinfo.output_height),
        decoder_(std::move(decoder)) {
    if (decoder_->cinfo.output_components == 1) gray_.resize(Width());
  }

  bool ReadRow(uint8_t* rgb) override {
    if (gray_.empty()) return ReadScanline(&decoder_->cinfo, &decoder_->error, rgb);
    if (!ReadScanline(&decoder_->cinfo, &decoder_->error, gray_.data())) return false;
    for (uint32_t x = 0; x < Width(); ++x) rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = gray_[x];
    return true;
  }

 private:
  std::unique_ptr<JpegDecoder> decoder_;
  std::vector<uint8_t> gray_;
};

}  // namespace

OpenedPicture OpenJpegSource(const Bytes& file) {
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return {};
  auto decoder = std::make_unique<JpegDecoder>();
  jpeg_decompress_struct* cinfo = &decoder->cinfo;
  if (!ReadHeader(cinfo, &decoder->error, file.data(), file.size())) return {};
  // The library's default output space: grayscale for one component, RGB for YCbCr and RGB.
  if (cinfo->out_color_space != JCS_GRAYSCALE && cinfo->out_color_space != JCS_RGB) return {};
  if (!PictureSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    return {DecodeStatus::kBroken, nullptr};
  }
  if (!StartDecompress(cinfo, &decoder->error)) return {DecodeStatus::kBroken, nullptr};
  return {DecodeStatus::kReady, std::make_unique<JpegSource>(std::move(decoder))};
}

}  // namespace kestrune
