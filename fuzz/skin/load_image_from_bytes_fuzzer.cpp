// Feeds arbitrary bytes to LoadImageFromBytes and checks that a loaded image has a size, that
// each of its frames can be selected, and that disposing it frees everything.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/win32/gdiplus.h"
#include "skin/load_image_from_bytes.h"
#include "skin/skin_library.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  skin::InitSkinLibrary();  // GDI+ and the time frame dimension, as the program starts them
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GpImage* image = skin::LoadImageFromBytes(std::span(data, size));
  if (image == nullptr) return 0;
  UINT width = 0;
  UINT height = 0;
  UINT frames = 0;
  if (GdipGetImageWidth(image, &width) != Ok || GdipGetImageHeight(image, &height) != Ok ||
      width == 0 || height == 0) {
    std::abort();
  }
  if (GdipImageGetFrameCount(image, skin::TimeFrameDimension(), &frames) == Ok) {
    for (UINT i = 0; i < frames; ++i) {
      if (GdipImageSelectActiveFrame(image, skin::TimeFrameDimension(), i) != Ok) std::abort();
    }
  }
  GdipDisposeImage(image);
  return 0;
}
