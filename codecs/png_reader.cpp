// The shared libpng reader set-up.
#include "codecs/png_reader.h"

#include <algorithm>
#include <cstring>

namespace codecs {
namespace {

// Ancillary chunks never need more than this; a hostile file cannot make libpng allocate
// gigabytes for them.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

// The limit above does not reach every chunk: libpng 1.6 reads a text chunk whole into a
// buffer as long as the chunk says it is, so a few hostile bytes claiming a gigabyte-long one
// allocate a gigabyte. No reader here uses these chunks (text, ICC profile, suggested
// palettes, Exif, calibration); they are skipped unread. Four letters and a NUL each.
constexpr png_byte kSkippedChunks[] = "iCCP\0sPLT\0tEXt\0zTXt\0iTXt\0eXIf\0pCAL\0sCAL";
constexpr int kSkippedChunkCount = sizeof kSkippedChunks / 5;

// libpng's read callback. It holds no C++ object with a destructor because png_error jumps out
// of it.
void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* input = static_cast<PngReader::Input*>(png_get_io_ptr(png));
  if (length > input->size - input->offset) png_error(png, "truncated");
  std::memcpy(out, input->data + input->offset, length);
  input->offset += length;
}

// libpng errors end the call quietly; the caller only learns "no picture".
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

PngReader::PngReader(std::span<const uint8_t> bytes, const Limits& limits)
    : input_{bytes.data(), bytes.size(), 0} {
  png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png_ == nullptr) return;
  info_ = png_create_info_struct(png_);
  if (info_ == nullptr) return;
  png_set_read_fn(png_, &input_, ReadFromMemory);
  png_set_user_limits(png_, static_cast<png_uint_32>(std::max(limits.max_width, 0)),
                      static_cast<png_uint_32>(std::max(limits.max_height, 0)));
  png_set_chunk_malloc_max(png_, kMaxChunkBytes);
  png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
}

PngReader::~PngReader() {
  if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
}

}  // namespace codecs
