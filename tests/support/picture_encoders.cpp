// Test-only encoders over the real libraries; each setjmp sits in a small function of its own.
// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
// clang-format on

#include "tests/support/picture_encoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace test_support {
namespace {

// The encoders gather a library's output in a Bytes and turn a refusal into std::runtime_error.
// libpng and giflib pass their output to append callbacks that find the Bytes through a user
// pointer, while libjpeg fills a malloc'd buffer that is copied at the end. libpng and libjpeg
// report errors by longjmp, so WritePng and WriteJpeg hold the setjmp and return false, and their
// callers own the resources, clean up and throw. The BMP helpers use no library: fields are
// appended in order and BmpFile joins the finished parts.
void AppendToBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void FlushNothing(png_structp) {}

// unique_ptr passes only the png pointer, so the info struct travels in the deleter and both are
// destroyed together.
struct PngWriteDeleter {
  png_infop info;
  void operator()(png_structp png) { png_destroy_write_struct(&png, &info); }
};

bool WritePng(png_structp png, png_infop info, const PngPicture& p, png_bytepp rows) {
  // A longjmp over objects with destructors is undefined, so this function keeps only plain
  // locals; the row vector and the owner live in EncodePng.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, p.width, p.height, p.bit_depth, p.color_type,
               p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!p.palette_rgb.empty()) {
    png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(p.palette_rgb.data()),
                 static_cast<int>(p.palette_rgb.size() / 3));
  }
  if (!p.trns_alpha.empty()) {
    png_set_tRNS(png, info, p.trns_alpha.data(), static_cast<int>(p.trns_alpha.size()), nullptr);
  }
  // Level 0 is a valid transparent gray, so -1 and not 0 means that there is none.
  if (p.trns_gray >= 0) {
    png_color_16 gray{};
    gray.gray = static_cast<png_uint_16>(p.trns_gray);
    png_set_tRNS(png, info, nullptr, 0, &gray);
  }
  if (p.gamma) png_set_gAMA(png, info, *p.gamma);
  if (p.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  // libpng keeps the row pointers without copying the pixels, so they must stay valid until
  // png_write_png returns. There must be `height` rows, each long enough for the width and depth.
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

// `pub` must stay the first member: libjpeg knows only its address, and OnJpegError casts that
// back to the whole struct.
struct JpegErrorJump {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};
// libjpeg requires that error_exit does not return; its default handler ends the process.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}

bool WriteJpeg(jpeg_compress_struct* cinfo, JpegErrorJump* error, int width, int height,
               int components, const uint8_t* samples, int quality, unsigned char** out,
               unsigned long* out_size) {
  // Set before jpeg_create_compress, so that an error raised there already has a place to jump to.
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, out, out_size);
  cinfo->image_width = static_cast<JDIMENSION>(width);
  cinfo->image_height = static_cast<JDIMENSION>(height);
  cinfo->input_components = components;
  cinfo->in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults depend on in_color_space, so this comes after it, and before the quality, which
  // it would reset.
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples + cinfo->next_scanline * width * components);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

// An sRGB chunk right after IHDR: length 1, type, rendering intent 0, CRC over type and data.
void InsertSrgbChunk(Bytes& png) {
  Bytes chunk = {0, 0, 0, 1, 's', 'R', 'G', 'B', 0};
  const uLong crc = crc32(0, chunk.data() + 4, 5);
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  // The IHDR chunk is 4 length + 4 type + 13 data + 4 CRC = 25 bytes.
  constexpr size_t kAfterHeader = 8 + 25;  // signature, IHDR chunk
  png.insert(png.begin() + kAfterHeader, chunk.begin(), chunk.end());
}

// giflib takes a count other than `length` as a failed write.
int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

}  // namespace

Bytes EncodePng(const PngPicture& picture) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("png_create_write_struct");
  // Ownership starts before anything else can throw, so both structs are freed on each way out.
  std::unique_ptr<png_struct, PngWriteDeleter> owner(png,
                                                     PngWriteDeleter{png_create_info_struct(png)});
  Bytes out;
  png_set_write_fn(png, &out, AppendToBytes, FlushNothing);
  std::vector<png_bytep> rows;
  for (const Bytes& row : picture.rows) rows.push_back(const_cast<png_bytep>(row.data()));
  if (!WritePng(png, owner.get_deleter().info, picture, rows.data()))
    throw std::runtime_error("png write");
  if (picture.raw_srgb) InsertSrgbChunk(out);
  return out;
}

Bytes EncodeJpeg(int width, int height, int components, const Bytes& samples, int quality) {
  jpeg_compress_struct cinfo{};
  JpegErrorJump error{};
  cinfo.err = jpeg_std_error(&error.pub);
  error.pub.error_exit = OnJpegError;
  // A null buffer with size 0 makes jpeg_mem_dest allocate one with malloc, which is why std::free
  // releases it.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok =
      WriteJpeg(&cinfo, &error, width, height, components, samples.data(), quality, &buffer, &size);
  // Runs after success and failure alike, and the buffer gets its owner before the throw.
  jpeg_destroy_compress(&cinfo);
  std::unique_ptr<unsigned char, decltype(&std::free)> owned(buffer, &std::free);
  if (!ok) throw std::runtime_error("jpeg write");
  return Bytes(buffer, buffer + size);
}

Bytes EncodeGif(int width, int height, const std::vector<uint8_t>& palette_rgb,
                const std::vector<GifFrame>& frames) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, AppendGifBytes, &error);
  if (gif == nullptr) throw std::runtime_error("EGifOpen");
  // Selects GIF89a, the version with graphics control extensions. It must precede the screen
  // descriptor, as the version is written along with that.
  EGifSetGifVersion(gif, true);
  const int colors = static_cast<int>(palette_rgb.size() / 3);
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> map(
      GifMakeMapObject(colors, reinterpret_cast<const GifColorType*>(palette_rgb.data())),
      &GifFreeMapObject);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) == GIF_OK;
  for (const GifFrame& f : frames) {
    GraphicsControlBlock gcb{f.disposal, false, f.delay_cs, f.transparent};
    GifByteType ext[4];
    const size_t ext_len = EGifGCBToExtension(&gcb, ext);
    // The extension applies to the image that follows it, so it goes first. After a failure `ok`
    // skips the remaining writes.
    ok = ok &&
         EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(ext_len), ext) == GIF_OK;
    ok = ok &&
         EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr) == GIF_OK;
    for (int y = 0; ok && y < f.height; ++y) {
      ok = EGifPutLine(gif, const_cast<GifPixelType*>(&f.indices[static_cast<size_t>(y) * f.width]),
                       f.width) == GIF_OK;
    }
  }
  // The close comes first in the expression so that it also runs after a failed write; it writes
  // the trailer and frees `gif`.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok) throw std::runtime_error("gif write");
  return out;
}

void PutU16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half first, so 0x11223344 becomes 44 33 22 11.
void PutU32(Bytes& out, uint32_t value) {
  PutU16(out, value & 0xFFFF);
  PutU16(out, value >> 16);
}

// The casts keep the two's complement bits, so a negative height, which marks a top-down bitmap,
// survives.
Bytes InfoHeader(int32_t width, int32_t height, int bit_count, uint32_t compression,
                 uint32_t colors_used) {
  Bytes h;
  PutU32(h, 40);
  PutU32(h, static_cast<uint32_t>(width));
  PutU32(h, static_cast<uint32_t>(height));
  PutU16(h, 1);
  PutU16(h, static_cast<uint32_t>(bit_count));
  PutU32(h, compression);
  PutU32(h, 0);  // image size, may be 0
  PutU32(h, 2835);
  PutU32(h, 2835);
  PutU32(h, colors_used);
  PutU32(h, 0);
  return h;
}

// The file header takes 2 + 4 + 4 + 4 = 14 bytes. A 40-byte `dib` with 16 bytes of pixels gives
// file size 70 and pixel offset 54.
Bytes BmpFile(const Bytes& dib, const Bytes& bits) {
  Bytes file = {'B', 'M'};
  PutU32(file, static_cast<uint32_t>(14 + dib.size() + bits.size()));
  PutU32(file, 0);
  PutU32(file, static_cast<uint32_t>(14 + dib.size()));
  file.insert(file.end(), dib.begin(), dib.end());
  file.insert(file.end(), bits.begin(), bits.end());
  return file;
}

}  // namespace test_support
