// JPEG decoding to opaque ARGB through the shared hardened libjpeg reader: grayscale, RGB and
// CMYK (inverted when an Adobe marker says so).
#include "codecs/decode_jpeg.h"

#include <memory>

#include "codecs/image_limits.h"
#include "codecs/jpeg_reader.h"

namespace codecs {
namespace {

// Turns a JPEG into one frame of opaque ARGB. DecodeJpegBody reads the header, chooses the output
// colour space, has libjpeg work out the size, allocates within the limits and only then
// decompresses row by row into the frame. The steps share the reader's cinfo and build on fields
// set by earlier ones, so their order matters. Errors inside libjpeg jump back to Guarded, which
// reports them as false.
bool ChooseOutputColorSpace(j_decompress_ptr cinfo) {
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo->out_color_space = JCS_GRAYSCALE;
      return true;
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = JCS_RGB;
      return true;
    // libjpeg turns YCCK into CMYK but not into RGB, so both come out with four channels and
    // ConvertJpegRow does the rest.
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      return true;
    default:
      return false;
  }
}

// Converts one decoded row of output samples to opaque ARGB.
void ConvertJpegRow(const j_decompress_ptr cinfo, const JSAMPLE* in, uint32_t* out) {
  const JDIMENSION width = cinfo->output_width;
  switch (cinfo->out_color_space) {
    case JCS_GRAYSCALE:
      for (JDIMENSION x = 0; x < width; ++x) out[x] = PackArgb(0xFF, in[x], in[x], in[x]);
      break;
    case JCS_RGB:
      for (JDIMENSION x = 0; x < width; ++x, in += 3) {
        out[x] = PackArgb(0xFF, in[0], in[1], in[2]);
      }
      break;
    default: {  // CMYK; files with an Adobe marker store every ink inverted.
      const bool inverted = cinfo->saw_Adobe_marker;
      for (JDIMENSION x = 0; x < width; ++x, in += 4) {
        // From here 255 means no ink and 0 full ink, so multiplying by k darkens. Inverted samples
        // 255, 128, 0 with k 128 give red 128, green 64 and blue 0.
        const unsigned c = inverted ? in[0] : 255 - in[0];
        const unsigned m = inverted ? in[1] : 255 - in[1];
        const unsigned y = inverted ? in[2] : 255 - in[2];
        const unsigned k = inverted ? in[3] : 255 - in[3];
        out[x] = PackArgb(0xFF, static_cast<uint8_t>(c * k / 255),
                          static_cast<uint8_t>(m * k / 255), static_cast<uint8_t>(y * k / 255));
      }
      break;
    }
  }
}

// Decodes every row into `out` (output_width * output_height pixels).
bool ReadJpegPixels(JpegReader& reader, uint32_t* out) {
  j_decompress_ptr cinfo = reader.cinfo();
  return reader.Guarded([cinfo, out] {
    jpeg_start_decompress(cinfo);
    const JDIMENSION row_size =
        cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components);
    // The row belongs to libjpeg's image pool, so an error jump out of this lambda skips no
    // destructor.
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                 row_size, 1);
    while (cinfo->output_scanline < cinfo->output_height) {
      const JDIMENSION y = cinfo->output_scanline;
      // Without a row output_scanline would not advance and the loop would never end, so this
      // counts as an error.
      if (jpeg_read_scanlines(cinfo, row, 1) != 1)
        JumpOnJpegError(reinterpret_cast<j_common_ptr>(cinfo));
      ConvertJpegRow(cinfo, row[0], out + static_cast<size_t>(y) * cinfo->output_width);
    }
  });
}

base::Result<DecodedImage> DecodeJpegBody(std::span<const uint8_t> bytes, const Limits& limits) {
  auto reader = std::make_unique<JpegReader>(bytes);
  if (!reader->ReadHeader()) return base::Fail("JPEG: the header cannot be read");
  j_decompress_ptr cinfo = reader->cinfo();
  if (!ChooseOutputColorSpace(cinfo)) return base::Fail("JPEG: a colour space without RGB");
  // Needs the colour space chosen above, and sets the output size that the allocation below relies
  // on.
  if (!reader->Guarded([cinfo] { jpeg_calc_output_dimensions(cinfo); })) {
    return base::Fail("JPEG: the output size cannot be worked out");
  }
  auto image = AllocateImage(cinfo->output_width, cinfo->output_height, limits);
  if (!image) return base::Fail("JPEG: " + image.error);
  if (!ReadJpegPixels(*reader, image->frames[0].argb.data())) {
    return base::Fail("JPEG: the pixel data is broken");
  }
  return image;
}

}  // namespace

base::Result<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, const Limits& limits) {
  return DecodeWithoutThrowing([&] { return DecodeJpegBody(bytes, limits); });
}

}  // namespace codecs
