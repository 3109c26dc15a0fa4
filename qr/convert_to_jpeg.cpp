// Picture file to JPEG file: read the source whole, pick a decoder, stream rows into the encoder,
// write the result.
#include "qr/convert_to_jpeg.h"

#include "platform/win32/kernel.h"
#include "qr/bmp_source.h"
#include "qr/jpeg_source.h"
#include "qr/png_source.h"
#include "qr/whole_file.h"

namespace qr {
namespace {

using Decoder = OpenedPicture (*)(const base::Bytes&);
constexpr Decoder kDecoders[] = {OpenJpegSource, OpenBmpSource, OpenPngSource};

std::unique_ptr<PictureSource> OpenAnySource(const base::Bytes& file) {
  for (const Decoder decoder : kDecoders) {
    OpenedPicture opened = decoder(file);
    if (opened.status != DecodeStatus::kNotMine) return std::move(opened.source);
  }
  return nullptr;
}

}  // namespace

int ConvertToJpeg(const base::Text& source, const base::Text& target, JpegColour colour,
                  int quality, HuffmanTables huffman, int smoothing) {
  if (source.empty() || target.empty() || quality < 1 || quality > 100 || smoothing < 0 ||
      smoothing > 100) {
    return kConvertBadArgument;
  }
  if (GetFileAttributesA(source.c_str()) == INVALID_FILE_ATTRIBUTES) return kConvertNoSource;

  const std::optional<base::Bytes> file = ReadWholeFile(source, kMaxSourceBytes);
  if (!file) return kConvertNotPicture;
  const std::unique_ptr<PictureSource> picture = OpenAnySource(*file);
  if (!picture) return kConvertNotPicture;

  EncodedJpeg jpeg;
  const JpegSettings settings{colour, quality, huffman, smoothing};
  switch (EncodeJpeg(*picture, settings, &jpeg)) {
    case EncodeStatus::kSourceBroken:
      return kConvertNotPicture;
    case EncodeStatus::kEncoderFailed:
      return kConvertWriteFailed;
    case EncodeStatus::kDone:
      break;
  }
  // Written over any old content and then cut to length, rather than emptied first: on ext4
  // a file emptied and rewritten is flushed to disk when closed, which costs more than the
  // whole conversion of a small picture.
  UniqueFile out = OpenFile(target, GENERIC_WRITE, OPEN_ALWAYS);
  if (!out) return kConvertWriteFailed;
  if (!WriteAll(out.get(), jpeg.data.get(), jpeg.size) || !SetEndOfFile(out.get())) {
    // A cut-off JPEG would still be shown as a picture; better no file than a broken one.
    out.reset();
    DeleteFileA(target.c_str());
    return kConvertWriteFailed;
  }
  return kConvertDone;
}

}  // namespace qr
