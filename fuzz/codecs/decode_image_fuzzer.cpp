// Feeds arbitrary bytes to every image decoder through the sniffing entry point and checks
// that whatever comes back is a consistent picture.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "codecs/decode_image.h"

namespace {

using codecs::DecodeImage;
using codecs::Format;
using codecs::kOlePictureFormats;
using codecs::Limits;

// Small bounds keep each run fast; decoders must refuse larger claims before allocating.
constexpr Limits kFuzzLimits{.max_width = 2048,
                             .max_height = 2048,
                             .max_pixels = 1 << 20,
                             .max_frames = 64,
                             .max_total_pixels = 4 << 20};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image =
      DecodeImage(std::span(data, size), kOlePictureFormats.With(Format::kPng), kFuzzLimits);
  if (!image) return 0;
  const size_t pixels = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
  if (image->width <= 0 || image->height <= 0 || image->frames.empty()) std::abort();
  for (const auto& frame : image->frames) {
    if (frame.argb.size() != pixels || frame.delay_ms < 0) std::abort();
  }
  return 0;
}
