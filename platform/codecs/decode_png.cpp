// PNG decoding with libpng: memory input with bounds checks, size limits set before any pixel
// memory is allocated, and every libpng call that can fail behind its own small setjmp.
#include "platform/codecs/decode_png.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/codecs/image_limits.h"

namespace platform::codecs {
namespace {

// libpng can write each pixel's bytes straight in the order of 0xAARRGGBB on little-endian
// machines (B, G, R, A), which saves a repacking pass over the picture.
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Ancillary chunks (text, ICC profiles) never need more than this; a hostile file cannot
// make libpng allocate gigabytes for them.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

// The limit above does not reach every chunk: libpng 1.6 reads a text chunk whole into a
// buffer as long as the chunk says it is, so a few hostile bytes claiming a gigabyte-long one
// allocate a gigabyte. No decoder here uses these chunks (text, ICC profile, suggested
// palettes, Exif, calibration); they are skipped unread. Four letters and a NUL each.
constexpr png_byte kSkippedChunks[] = "iCCP\0sPLT\0tEXt\0zTXt\0iTXt\0eXIf\0pCAL\0sCAL";
constexpr int kSkippedChunkCount = sizeof kSkippedChunks / 5;

struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t offset;
};

// libpng's read callback. It holds no C++ object with a destructor because png_error
// jumps out of it.
void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (length > input->size - input->offset) png_error(png, "truncated");
  std::memcpy(out, input->data + input->offset, length);
  input->offset += length;
}

// libpng errors end the decode quietly; the caller only learns "no picture".
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

struct PngReadDeleter {
  void operator()(png_structp png) const { png_destroy_read_struct(&png, nullptr, nullptr); }
};
struct PngInfoDeleter {
  png_structp png;
  void operator()(png_infop info) const { png_destroy_info_struct(png, &info); }
};

// Reads the header and asks libpng for 8-bit RGBA rows (BGRA on little-endian machines). False
// on any libpng error.
bool ReadPngHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  const png_byte color_type = png_get_color_type(png, info);
  const bool has_trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);  // palette to RGB, low-depth gray to 8 bits, tRNS to an alpha channel
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && !has_trns) {
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  if (kLittleEndian) png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadPngRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// On big-endian machines the rows were read as R, G, B, A bytes into the pixel storage; repack
// each as 0xAARRGGBB.
void RgbaBytesToArgb(std::vector<uint32_t>& pixels) {
  for (uint32_t& pixel : pixels) {
    uint8_t rgba[4];
    std::memcpy(rgba, &pixel, 4);
    pixel = PackArgb(rgba[3], rgba[0], rgba[1], rgba[2]);
  }
}

std::optional<DecodedImage> DecodePngBody(std::span<const uint8_t> bytes, const Limits& limits) {
  std::unique_ptr<png_struct, PngReadDeleter> png(
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning));
  if (!png) return std::nullopt;
  std::unique_ptr<png_info, PngInfoDeleter> info(png_create_info_struct(png.get()),
                                                 PngInfoDeleter{png.get()});
  if (!info) return std::nullopt;

  MemoryInput input{bytes.data(), bytes.size(), 0};
  png_set_read_fn(png.get(), &input, ReadFromMemory);
  png_set_user_limits(png.get(), static_cast<png_uint_32>(std::max(limits.max_width, 0)),
                      static_cast<png_uint_32>(std::max(limits.max_height, 0)));
  png_set_chunk_malloc_max(png.get(), kMaxChunkBytes);
  png_set_keep_unknown_chunks(png.get(), PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                              kSkippedChunkCount);
  if (!ReadPngHeader(png.get(), info.get())) return std::nullopt;

  const png_uint_32 width = png_get_image_width(png.get(), info.get());
  const png_uint_32 height = png_get_image_height(png.get(), info.get());
  if (png_get_rowbytes(png.get(), info.get()) != size_t{width} * 4) return std::nullopt;
  auto image = AllocateImage(width, height, limits);
  if (!image) return std::nullopt;

  std::vector<uint32_t>& pixels = image->frames[0].argb;
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(pixels.data() + size_t{y} * width);
  }
  if (!ReadPngRows(png.get(), rows.data())) return std::nullopt;
  if (!kLittleEndian) RgbaBytesToArgb(pixels);
  return image;
}

}  // namespace

std::optional<DecodedImage> DecodePng(std::span<const uint8_t> bytes, const Limits& limits) {
  return DecodeWithoutThrowing([&] { return DecodePngBody(bytes, limits); });
}

}  // namespace platform::codecs
