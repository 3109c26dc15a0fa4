// Streams source rows into libjpeg's compressor with an in-memory destination.
#include "qr/jpeg_encoder.h"

#include <vector>

#include "codecs/jpeg_error.h"

namespace qr {
namespace {

// Ties libjpeg's state to a scope. libjpeg keeps the addresses of error, buffer and size from this
// object, so it must stay where it is and cannot be copied.
struct JpegCompressor {
  JpegCompressor() {
    cinfo.err = codecs::UseJpegErrorJump(&error);
    jpeg_create_compress(&cinfo);
  }
  ~JpegCompressor() {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
  }
  JpegCompressor(const JpegCompressor&) = delete;
  JpegCompressor& operator=(const JpegCompressor&) = delete;

  codecs::JpegErrorJump error;
  jpeg_compress_struct cinfo;
  unsigned char* buffer = nullptr;  // owned; libjpeg grows it with malloc
  unsigned long size = 0;
};

// The order matters: jpeg_set_defaults reads in_color_space, and the colour space and quality
// calls then replace what it chose.
bool Configure(jpeg_compress_struct* cinfo, codecs::JpegErrorJump* error,
               const PictureSource& source, const JpegSettings& settings, unsigned char** buffer,
               unsigned long* size) {
  // Each helper sets its own jump point, because a jump is valid only while the function that
  // called setjmp is still running.
  if (setjmp(error->jump)) return false;
  jpeg_mem_dest(cinfo, buffer, size);
  cinfo->image_width = source.Width();
  cinfo->image_height = source.Height();
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  // A grayscale JPEG is made by the library's own RGB-to-luma conversion.
  if (settings.colour == JpegColour::kGrayscale) jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
  cinfo->optimize_coding = settings.huffman == HuffmanTables::kOptimized ? TRUE : FALSE;
  cinfo->smoothing_factor = settings.smoothing;
  // TRUE keeps quantiser entries within baseline's 255: at quality 1 an entry of 16 scales to 800
  // and is stored as 255.
  jpeg_set_quality(cinfo, settings.quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  return true;
}

bool WriteRow(jpeg_compress_struct* cinfo, codecs::JpegErrorJump* error, uint8_t* row) {
  if (setjmp(error->jump)) return false;
  JSAMPROW rows[1] = {row};
  return jpeg_write_scanlines(cinfo, rows, 1) == 1;
}

// With optimised Huffman tables libjpeg holds the coefficients until here, then codes them and
// writes the data, so output errors can surface this late.
bool Finish(jpeg_compress_struct* cinfo, codecs::JpegErrorJump* error) {
  if (setjmp(error->jump)) return false;
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

EncodeStatus EncodeJpeg(PictureSource& source, const JpegSettings& settings, EncodedJpeg* out) {
  JpegCompressor compressor;
  jpeg_compress_struct* cinfo = &compressor.cinfo;
  if (!Configure(cinfo, &compressor.error, source, settings, &compressor.buffer,
                 &compressor.size)) {
    return EncodeStatus::kEncoderFailed;
  }
  // Lives here, not in WriteRow, so a jump never skips its destructor. A 400-pixel row takes 1200
  // bytes.
  std::vector<uint8_t> row(size_t{source.Width()} * 3);
  for (uint32_t y = 0; y < source.Height(); ++y) {
    if (!source.ReadRow(row.data())) return EncodeStatus::kSourceBroken;
    if (!WriteRow(cinfo, &compressor.error, row.data())) return EncodeStatus::kEncoderFailed;
  }
  if (!Finish(cinfo, &compressor.error)) return EncodeStatus::kEncoderFailed;
  // buffer and size are final only once Finish succeeds. Clearing buffer afterwards leaves out as
  // the one owner.
  out->data.reset(compressor.buffer);
  out->size = compressor.size;
  compressor.buffer = nullptr;
  return EncodeStatus::kDone;
}

}  // namespace qr
