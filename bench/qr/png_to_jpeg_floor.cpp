// libpng in, libjpeg out, one row buffer, everything in memory.
#include "png_to_jpeg_floor.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "codecs/jpeg_error.h"

namespace qr::bench {
namespace {

// Turns a PNG in memory into a JPEG in memory, passing one row at a time from libpng to libjpeg.
// PngToJpegFloor sets up both libraries and releases them, while Run does the work that can fail
// and returns false when either library jumps out with an error.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t offset;
};

void Read(png_structp png, png_bytep out, size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->offset) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
}

// Run's working state lives in the caller's frame, so a longjmp out of a library call skips no
// destructor and PngToJpegFloor can release everything on success and failure alike.
struct Floor {
  png_structp png = nullptr;
  png_infop info = nullptr;
  codecs::JpegErrorJump error;
  jpeg_compress_struct cinfo;
  unsigned char* out = nullptr;
  unsigned long out_size = 0;
  std::vector<uint8_t> row;
};

bool Run(Floor* f) {
  if (setjmp(png_jmpbuf(f->png))) return false;
  png_read_info(f->png, f->info);
  png_set_packing(f->png);
  png_set_expand(f->png);
  png_set_strip_alpha(f->png);
  png_set_gray_to_rgb(f->png);
  png_read_update_info(f->png, f->info);
  const png_uint_32 width = png_get_image_width(f->png, f->info);
  const png_uint_32 height = png_get_image_height(f->png, f->info);
  f->row.resize(size_t{width} * 3);
  // From here libjpeg errors land on this jump, while libpng errors still go to the first one.
  if (setjmp(f->error.jump)) return false;
  jpeg_mem_dest(&f->cinfo, &f->out, &f->out_size);
  f->cinfo.image_width = width;
  f->cinfo.image_height = height;
  f->cinfo.input_components = 3;
  f->cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&f->cinfo);
  // Must follow jpeg_set_defaults, which resets this field.
  f->cinfo.optimize_coding = TRUE;
  jpeg_set_quality(&f->cinfo, 75, TRUE);
  jpeg_start_compress(&f->cinfo, TRUE);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(f->png, f->row.data(), nullptr);
    JSAMPROW r = f->row.data();
    jpeg_write_scanlines(&f->cinfo, &r, 1);
  }
  jpeg_finish_compress(&f->cinfo);
  return true;
}

}  // namespace

std::vector<uint8_t> PngToJpegFloor(const std::vector<uint8_t>& png) {
  Floor f;
  Reader reader{png.data(), png.size(), 0};
  f.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  f.info = png_create_info_struct(f.png);
  png_set_read_fn(f.png, &reader, Read);
  f.cinfo.err = codecs::UseJpegErrorJump(&f.error);
  jpeg_create_compress(&f.cinfo);
  std::vector<uint8_t> jpeg;
  if (Run(&f)) jpeg.assign(f.out, f.out + f.out_size);
  jpeg_destroy_compress(&f.cinfo);
  // The buffer from jpeg_mem_dest belongs to the caller. It is still null when Run failed before
  // that call, and free accepts null.
  std::free(f.out);
  png_destroy_read_struct(&f.png, &f.info, nullptr);
  return jpeg;
}

}  // namespace qr::bench
