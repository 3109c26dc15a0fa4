// libpng with a memory sink; setjmp sits in its own function that holds no C++ objects.
#include "png_frame_writer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace frames {
namespace {

// One megabyte of compression buffer keeps a frame's compressed data in a single IDAT chunk.
constexpr size_t kCompressionBufferSize = size_t{1} << 20;

uint8_t ToByte(float value) {
  return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void AppendToVector(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

struct PngWriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
};
struct PngWriteStructsDeleter {
  void operator()(PngWriteStructs* structs) const {
    png_destroy_write_struct(&structs->png, &structs->info);
    delete structs;
  }
};
using PngWriter = std::unique_ptr<PngWriteStructs, PngWriteStructsDeleter>;

// Returns false if libpng reported an error; the caller destroys the structs either way.
bool WriteWithLibpng(png_structp png, png_infop info, png_bytepp rows, int width, int height,
                     std::vector<uint8_t>* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendToVector, FlushNothing);
  png_set_compression_buffer_size(png, kCompressionBufferSize);
  // zlib's default level: level 9 makes the set only about 3 % smaller and takes twice as long.
  png_set_compression_level(png, 6);
  png_set_compression_mem_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> ToStraightRgba(const FloatPicture& picture) {
  std::vector<uint8_t> rgba(picture.rgba.size(), 0);
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    const float alpha = picture.rgba[i + 3];
    const uint8_t alpha_byte = std::min(ToByte(alpha), kMaxAlpha);
    if (alpha_byte < kMinAlpha) continue;  // stays 0, 0, 0, 0
    // Un-premultiply against the true alpha, before it is capped, so capping only makes the
    // light slightly more transparent and never shifts its colour.
    for (int c = 0; c < 3; ++c) rgba[i + c] = ToByte(picture.rgba[i + c] / alpha);
    rgba[i + 3] = alpha_byte;
  }
  return rgba;
}

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(rgba.data()) + static_cast<size_t>(y) * width * 4;
  }
  PngWriter writer(new PngWriteStructs);
  writer->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (writer->png == nullptr) return {};
  writer->info = png_create_info_struct(writer->png);
  if (writer->info == nullptr) return {};
  std::vector<uint8_t> out;
  if (!WriteWithLibpng(writer->png, writer->info, rows.data(), width, height, &out)) return {};
  return out;
}

}  // namespace frames
