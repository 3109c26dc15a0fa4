// libpng into a Cairo surface and one scaled paint: the least work the splash frame path needs.
#include "png_cairo_floor.h"

#include <png.h>

#include <cstring>

#include "base/premultiplied_alpha.h"

namespace bench {
namespace {

// Decodes a PNG held in memory straight into a Cairo image surface and paints that surface,
// scaled, onto a second one. ReadInput feeds libpng from a cursor over the caller's bytes,
// ReadRows checks the header and fills the rows, and DecodePngInto then premultiplies them.
// ScaledPngFloor::Frame paints only after a successful decode, so a failed frame leaves the target
// as it was.
struct Input {
  const uint8_t* data;
  size_t size;
  size_t offset;
};

void ReadInput(png_structp png, png_bytep out, size_t length) {
  auto* input = static_cast<Input*>(png_get_io_ptr(png));
  // The offset never passes size, so this subtraction cannot wrap, as offset + length could.
  if (length > input->size - input->offset) png_error(png, "truncated");
  std::memcpy(out, input->data + input->offset, length);
  input->offset += length;
}

// Holds no C++ object with a destructor: png_error unwinds with longjmp.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows, int width, int height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  // The row pointers cover just the surface's own size, so a larger picture must be turned away
  // before any pixel is written.
  if (static_cast<int>(png_get_image_width(png, info)) != width ||
      static_cast<int>(png_get_image_height(png, info)) != height ||
      png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB_ALPHA ||
      png_get_bit_depth(png, info) != 8) {
    return false;
  }
  png_set_bgr(png);  // B, G, R, A in memory: Cairo's ARGB32 on little-endian machines
  png_read_update_info(png, info);
  png_read_image(png, rows);
  return true;
}

}  // namespace

bool DecodePngInto(const std::vector<uint8_t>& png_bytes, cairo_surface_t* surface) {
  int width = cairo_image_surface_get_width(surface);
  int height = cairo_image_surface_get_height(surface);
  int stride = cairo_image_surface_get_stride(surface);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = data + static_cast<size_t>(y) * stride;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Input input{png_bytes.data(), png_bytes.size(), 0};
  png_set_read_fn(png, &input, ReadInput);
  bool ok = ReadRows(png, info, rows.data(), width, height);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return false;
  // PNG alpha is straight, while Cairo expects premultiplied colour. The pixels are taken as one
  // unbroken run, which needs a stride of width * 4, such as 1800 bytes for 450 pixels.
  base::Premultiply(reinterpret_cast<uint32_t*>(data), static_cast<size_t>(width) * height);
  cairo_surface_mark_dirty(surface);
  return true;
}

void PaintScaled(cairo_surface_t* source, cairo_t* target, int width, int height) {
  cairo_save(target);
  // The scale must be in place before the source is set, because Cairo ties the source pattern to
  // the coordinates current at that moment. A 450 pixel source painted 399 wide gets a factor of
  // about 0.887.
  cairo_scale(target, static_cast<double>(width) / cairo_image_surface_get_width(source),
              static_cast<double>(height) / cairo_image_surface_get_height(source));
  cairo_set_source_surface(target, source, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(target), CAIRO_EXTEND_PAD);
  // Replaces the target's pixels instead of blending, so the previous frame cannot show through
  // transparent parts.
  cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
  cairo_paint(target);
  cairo_restore(target);
}

ScaledPngFloor::ScaledPngFloor(int source_width, int source_height, int width, int height)
    : width_(width),
      height_(height),
      decoded_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source_width, source_height)),
      target_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(target_)) {}

ScaledPngFloor::~ScaledPngFloor() {
  cairo_destroy(cr_);
  cairo_surface_destroy(target_);
  cairo_surface_destroy(decoded_);
}

bool ScaledPngFloor::Frame(const std::vector<uint8_t>& png) {
  if (!DecodePngInto(png, decoded_)) return false;
  PaintScaled(decoded_, cr_, width_, height_);
  cairo_surface_flush(target_);
  return true;
}

}  // namespace bench
