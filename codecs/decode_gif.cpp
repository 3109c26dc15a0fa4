// GIF decoding with giflib, record by record, so only the canvas and one line of the current
// frame are in memory besides the finished frames.
#include "codecs/decode_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/owned.h"
#include "codecs/image_limits.h"

namespace codecs {
namespace {

struct MemoryInput {
  std::span<const uint8_t> bytes;
  size_t offset = 0;
};

// giflib's read callback: hands out what is left, never more.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const size_t left = input->bytes.size() - input->offset;
  if (length <= 0 || left == 0) return 0;
  const size_t count = std::min(static_cast<size_t>(length), left);
  std::memcpy(out, input->bytes.data() + input->offset, count);
  input->offset += count;
  return static_cast<int>(count);
}

void CloseGif(GifFileType* gif) {
  int error = 0;
  DGifCloseFile(gif, &error);
}

struct Rect {
  int left, top, right, bottom;  // right and bottom exclusive
};

// The logical screen and the bookkeeping that disposal methods need between frames.
class GifCanvas {
 public:
  GifCanvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

  // Undoes the previous frame as its disposal method asks, then remembers what this frame
  // needs undone after it.
  void BeginFrame(const Rect& rect, int disposal) {
    if (pending_disposal_ == DISPOSE_BACKGROUND) Clear(pending_rect_);
    if (pending_disposal_ == DISPOSE_PREVIOUS && !saved_.empty()) pixels_ = saved_;
    if (disposal == DISPOSE_PREVIOUS) saved_ = pixels_;
    pending_disposal_ = disposal;
    pending_rect_ = rect;
  }

  // Draws one line of colour indices at screen row y starting at column x; indices that are
  // transparent or outside the colour map leave the canvas as it is.
  void DrawLine(int x, int y, const GifPixelType* indices, int count, const ColorMapObject& map,
                int transparent) {
    if (y < 0 || y >= height_) return;
    for (int i = 0; i < count; ++i) {
      const int column = x + i;
      if (column < 0 || column >= width_) continue;
      const int index = indices[i];
      if (index == transparent || index >= map.ColorCount) continue;
      const GifColorType& c = map.Colors[index];
      pixels_[static_cast<size_t>(y) * width_ + column] = PackArgb(0xFF, c.Red, c.Green, c.Blue);
    }
  }

  const std::vector<uint32_t>& pixels() const { return pixels_; }

 private:
  void Clear(const Rect& rect) {
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
      for (int x = std::max(rect.left, 0); x < std::min(rect.right, width_); ++x) {
        pixels_[static_cast<size_t>(y) * width_ + x] = 0;
      }
    }
  }

  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> saved_;
  int pending_disposal_ = DISPOSAL_UNSPECIFIED;
  Rect pending_rect_{0, 0, 0, 0};
};

// The screen row of the n-th line of a frame stored in the four interlace passes.
int InterlacedRow(int n, int height) {
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    const int rows_in_pass =
        height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (n < rows_in_pass) return kStart[pass] + n * kStep[pass];
    n -= rows_in_pass;
  }
  return height;  // past the end; never reached for n < height
}

// Reads the pixel lines of the image whose descriptor giflib has just read and draws them.
bool DrawFrame(GifFileType* gif, GifCanvas& canvas, int transparent) {
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
  if (map == nullptr) return false;
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  for (int n = 0; n < desc.Height; ++n) {
    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
    const int row = desc.Interlace ? InterlacedRow(n, desc.Height) : n;
    canvas.DrawLine(desc.Left, desc.Top + row, line.data(), desc.Width, *map, transparent);
  }
  return true;
}

// Reads an extension; a graphics control block updates `control`.
bool ReadExtension(GifFileType* gif, GraphicsControlBlock& control) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    DGifExtensionToGCB(block[0], block + 1, &control);
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

constexpr GraphicsControlBlock kNoControl{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

base::Result<DecodedImage> DecodeGifBody(std::span<const uint8_t> bytes, const Limits& limits) {
  MemoryInput input{bytes, 0};
  int error = 0;
  base::Owned<GifFileType, CloseGif> gif(DGifOpen(&input, ReadFromMemory, &error));
  if (!gif) return base::Fail("GIF: " + std::string(GifErrorString(error)));
  if (!WithinLimits(gif->SWidth, gif->SHeight, limits)) {
    return base::Fail("GIF: the screen is outside the picture limits");
  }

  DecodedImage image;
  image.width = gif->SWidth;
  image.height = gif->SHeight;
  const size_t frame_pixels = static_cast<size_t>(image.width) * image.height;
  GifCanvas canvas(image.width, image.height);
  GraphicsControlBlock control = kNoControl;
  bool done = false;
  while (!done) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) break;
    if (record == EXTENSION_RECORD_TYPE) {
      done = !ReadExtension(gif.get(), control);
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      const bool room = image.frames.size() < limits.max_frames &&
                        (image.frames.size() + 1) * frame_pixels <= limits.max_total_pixels;
      if (!room || DGifGetImageDesc(gif.get()) == GIF_ERROR) break;
      const GifImageDesc& desc = gif->Image;
      if (!WithinLimits(desc.Width, desc.Height, limits)) break;
      canvas.BeginFrame({desc.Left, desc.Top, desc.Left + desc.Width, desc.Top + desc.Height},
                        control.DisposalMode);
      if (!DrawFrame(gif.get(), canvas, control.TransparentColor)) break;
      image.frames.push_back(Frame{canvas.pixels(), control.DelayTime * 10});
      control = kNoControl;
    } else {
      done = true;  // the trailer, or a record type that cannot be read on
    }
  }
  if (image.frames.empty()) return base::Fail("GIF: no frame could be read");
  return image;
}

}  // namespace

base::Result<DecodedImage> DecodeGif(std::span<const uint8_t> bytes, const Limits& limits) {
  return DecodeWithoutThrowing([&] { return DecodeGifBody(bytes, limits); });
}

}  // namespace codecs
