// GIF encoding of a black-and-white picture: two palette entries, written with giflib.
#include "bilevel_gif.h"

#include <gif_lib.h>

#include <memory>
#include <vector>

#include "base/owned.h"

namespace chartd {
namespace {

// Writes a one-bit picture as a GIF into a string, with giflib handing each piece of output to
// this callback. EncodeBilevelGif sends the screen and image headers, then unpacks and writes each
// row, and closes the file last. The returned length tells giflib that everything was taken.
int AppendToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

void CloseGif(GifFileType* gif) { EGifCloseFile(gif, nullptr); }

}  // namespace

std::string EncodeBilevelGif(const BilevelImage& image) {
  // Declared before gif, because closing on an early return may still append to it.
  std::string out;
  int error = 0;
  base::Owned<GifFileType, CloseGif> gif(EGifOpen(&out, AppendToString, &error));
  if (!gif) return {};
  GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};  // index 1 is white, as a set bit
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> palette(GifMakeMapObject(2, colours),
                                                                     GifFreeMapObject);
  if (!palette ||
      EGifPutScreenDesc(gif.get(), image.width, image.height, 1, 1, palette.get()) != GIF_OK ||
      EGifPutImageDesc(gif.get(), 0, 0, image.width, image.height, false, nullptr) != GIF_OK) {
    return {};
  }
  std::vector<GifPixelType> row(static_cast<size_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* bits = image.bits.data() + static_cast<size_t>(y) * image.row_bytes;
    // The leftmost pixel is the top bit: x = 10 reads byte 1, shifted right by 5.
    for (int x = 0; x < image.width; ++x) row[x] = (bits[x >> 3] >> (7 - (x & 7))) & 1;
    if (EGifPutLine(gif.get(), row.data(), image.width) != GIF_OK) return {};
  }
  // Closing writes the GIF trailer, so it must succeed before out is complete; release() prevents
  // a second close.
  if (EGifCloseFile(gif.release(), &error) != GIF_OK) return {};
  return out;
}

}  // namespace chartd
