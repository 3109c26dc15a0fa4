// GdipLoadImageFromStream and the frames of an image: the whole stream is read into memory and
// decoded by the layer's codecs, so the image does not depend on the stream afterwards.
#include <cstring>
#include <optional>
#include <vector>

#include "codecs/decode_image.h"
#include "codecs/sniff_format.h"
#include "platform/gdiplus/gdiplus_objects.h"
#include "platform/gdiplus/image_pixels.h"
#include "platform/win32/ole.h"

namespace platform::gdiplus {
namespace {

// More than any picture the decoders would accept within their limits.
constexpr uint64_t kMaxStreamBytes = uint64_t{256} << 20;

// The bytes from the stream's position to its end; nullopt when reading fails or the stream is
// too large.
std::optional<std::vector<uint8_t>> ReadRest(IStream* stream) {
  std::vector<uint8_t> bytes;
  STATSTG stat{};
  ULARGE_INTEGER position{};
  LARGE_INTEGER zero{};
  if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)) &&
      SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &position))) {
    uint64_t size = stat.cbSize.QuadPart;
    uint64_t rest = size > position.QuadPart ? size - position.QuadPart : 0;
    if (rest > kMaxStreamBytes) return std::nullopt;
    // One byte more, so that the read that finds the end needs no growth.
    bytes.resize(static_cast<size_t>(rest) + 1);
  }
  // Read to the end whatever Stat said, growing by doubling up to the bound.
  size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      size_t grow = bytes.size() < 65536 ? 65536 : bytes.size();
      if (filled + grow > kMaxStreamBytes + 1) grow = kMaxStreamBytes + 1 - filled;
      if (grow == 0) return std::nullopt;
      bytes.resize(filled + grow);
    }
    size_t room = bytes.size() - filled;
    ULONG read = 0;
    HRESULT hr = stream->Read(bytes.data() + filled,
                              static_cast<ULONG>(room > (1u << 30) ? (1u << 30) : room), &read);
    if (FAILED(hr)) return std::nullopt;
    if (read == 0) break;
    filled += read;
  }
  bytes.resize(filled);
  return bytes;
}

bool IsFrameDimension(const GUID* dimension) {
  return dimension && (*dimension == FrameDimensionTime || *dimension == FrameDimensionPage);
}

}  // namespace
}  // namespace platform::gdiplus

using platform::gdiplus::ImageObject;
using platform::gdiplus::Images;

Status WINAPI GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  if (!image) return InvalidParameter;
  *image = nullptr;
  if (!stream) return InvalidParameter;
  if (!platform::gdiplus::Started()) return GdiplusNotInitialized;
  std::optional<std::vector<uint8_t>> bytes = platform::gdiplus::ReadRest(stream);
  if (!bytes) return OutOfMemory;
  namespace codecs = codecs;
  if (!codecs::kImageLoaderFormats.Contains(codecs::SniffFormat(*bytes))) {
    return UnknownImageFormat;
  }
  base::Result<codecs::DecodedImage> decoded =
      codecs::DecodeImage(*bytes, codecs::kImageLoaderFormats);
  if (!decoded || decoded->frames.empty()) return GenericError;
  auto object = std::make_unique<ImageObject>();
  object->width = decoded->width;
  object->height = decoded->height;
  for (codecs::Frame& frame : decoded->frames) {
    platform::gdiplus::Premultiply(frame.argb.data(), frame.argb.size());
    platform::SurfacePtr surface = platform::gdiplus::SurfaceOwningPixels(
        std::move(frame.argb), decoded->width, decoded->height);
    if (!surface) return OutOfMemory;
    object->frames.push_back(std::move(surface));
  }
  *image = Images().Add(std::move(object));
  return Ok;
}

Status WINAPI GdipImageGetFrameCount(GpImage* image, const GUID* dimension, UINT* count) {
  const ImageObject* object = Images().Resolve(image);
  if (!object || !count || !platform::gdiplus::IsFrameDimension(dimension)) {
    return InvalidParameter;
  }
  *count = static_cast<UINT>(object->frames.size());
  return Ok;
}

Status WINAPI GdipImageSelectActiveFrame(GpImage* image, const GUID* dimension, UINT index) {
  ImageObject* object = Images().Resolve(image);
  if (!object || !platform::gdiplus::IsFrameDimension(dimension) ||
      index >= object->frames.size()) {
    return InvalidParameter;
  }
  object->active = index;
  return Ok;
}
