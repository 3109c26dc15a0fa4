// Image loading through a MemoryStream.
#include "skin/load_image_from_bytes.h"

#include "base/owned.h"
#include "skin/memory_stream.h"
#include "skin/skin_library.h"

namespace skin {

GpImage* LoadImageFromBytes(std::span<const uint8_t> bytes) {
  MemoryStream memory;
  // The decoded image keeps its own pixels, so the stream object goes with this call rather
  // than being left behind once per image.
  const base::ComRef<IStream> stream(memory.Open(bytes, true));
  if (stream == nullptr) return nullptr;
  GpImage* image = nullptr;
  if (GdipLoadImageFromStream(stream.get(), &image) != Ok) image = nullptr;
  if (image != nullptr && TimeFrameDimension() != nullptr) {
    GdipImageSelectActiveFrame(image, TimeFrameDimension(), 0);
  }
  return image;
}

}  // namespace skin
