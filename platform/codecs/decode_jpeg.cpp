// JPEG decoding with libjpeg: errors and missing data end the decode through longjmp into
// small functions that hold no C++ object with a destructor.
#include "platform/codecs/decode_jpeg.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first
#include <jerror.h>
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <memory>

#include "platform/codecs/image_limits.h"

namespace platform::codecs {
namespace {

// A progressive file may hold any number of scans and each one costs a pass over the whole
// picture; real encoders write a dozen, hostile files millions.
constexpr int kMaxScans = 1000;

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

struct JpegSession {
  jpeg_decompress_struct cinfo;
  JpegErrorManager error;
  jpeg_progress_mgr progress;
};

struct JpegSessionDeleter {
  void operator()(JpegSession* session) const {
    jpeg_destroy_decompress(&session->cinfo);
    delete session;
  }
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Warnings are silent, except that data ending early is an error: libjpeg would otherwise fill
// the rest of the picture with grey and call it a success.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  const int code = cinfo->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER)) OnJpegError(cinfo);
}

void OnJpegProgress(j_common_ptr cinfo) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMaxScans) OnJpegError(cinfo);
}

bool ChooseOutputColorSpace(j_decompress_ptr cinfo) {
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo->out_color_space = JCS_GRAYSCALE;
      return true;
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = JCS_RGB;
      return true;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      return true;
    default:
      return false;
  }
}

// Creates the decompressor over `bytes` and reads the header up to the output size.
bool ReadJpegHeader(JpegSession* session, const uint8_t* bytes, size_t size) {
  j_decompress_ptr cinfo = &session->cinfo;
  if (setjmp(session->error.jump)) return false;
  jpeg_create_decompress(cinfo);
  cinfo->progress = &session->progress;
  jpeg_mem_src(cinfo, bytes, static_cast<unsigned long>(size));
  jpeg_read_header(cinfo, TRUE);
  if (!ChooseOutputColorSpace(cinfo)) return false;
  jpeg_calc_output_dimensions(cinfo);
  return true;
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
bool ReadJpegPixels(JpegSession* session, uint32_t* out) {
  j_decompress_ptr cinfo = &session->cinfo;
  if (setjmp(session->error.jump)) return false;
  jpeg_start_decompress(cinfo);
  const JDIMENSION row_size =
      cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components);
  JSAMPARRAY row =
      (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, row_size, 1);
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION y = cinfo->output_scanline;
    if (jpeg_read_scanlines(cinfo, row, 1) != 1) return false;
    ConvertJpegRow(cinfo, row[0], out + static_cast<size_t>(y) * cinfo->output_width);
  }
  return true;
}

std::optional<DecodedImage> DecodeJpegBody(std::span<const uint8_t> bytes, const Limits& limits) {
  if (bytes.empty()) return std::nullopt;
  std::unique_ptr<JpegSession, JpegSessionDeleter> session(new JpegSession{});
  session->cinfo.err = jpeg_std_error(&session->error.pub);
  session->error.pub.error_exit = OnJpegError;
  session->error.pub.emit_message = OnJpegMessage;
  session->progress.progress_monitor = OnJpegProgress;
  if (!ReadJpegHeader(session.get(), bytes.data(), bytes.size())) return std::nullopt;

  auto image = AllocateImage(session->cinfo.output_width, session->cinfo.output_height, limits);
  if (!image) return std::nullopt;
  if (!ReadJpegPixels(session.get(), image->frames[0].argb.data())) return std::nullopt;
  return image;
}

}  // namespace

std::optional<DecodedImage> DecodeJpeg(std::span<const uint8_t> bytes, const Limits& limits) {
  return DecodeWithoutThrowing([&] { return DecodeJpegBody(bytes, limits); });
}

}  // namespace platform::codecs
