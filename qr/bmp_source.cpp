// BMP input for the conversion, through the platform decoders' one BMP parser (codecs/): the
// picture is decoded whole, then handed over top to bottom as RGB rows, alpha dropped.
#include "qr/bmp_source.h"

#include <optional>

#include "codecs/decode_bmp.h"
#include "qr/conversion_limits.h"

namespace qr {
namespace {

class BmpSource final : public PictureSource {
 public:
  explicit BmpSource(codecs::DecodedImage image)
      : PictureSource(static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height)),
        image_(std::move(image)) {}

  bool ReadRow(uint8_t* rgb) override {
    const uint32_t* row = image_.frames.front().argb.data() + size_t{next_row_++} * Width();
    for (uint32_t x = 0; x < Width(); ++x, rgb += 3) {
      rgb[0] = static_cast<uint8_t>(row[x] >> 16);
      rgb[1] = static_cast<uint8_t>(row[x] >> 8);
      rgb[2] = static_cast<uint8_t>(row[x]);
    }
    return true;
  }

 private:
  codecs::DecodedImage image_;
  uint32_t next_row_ = 0;
};

}  // namespace

OpenedPicture OpenBmpSource(const base::Bytes& file) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return {};
  base::Result<codecs::DecodedImage> image = codecs::DecodeBmp(file, kConversionLimits);
  if (!image) return {DecodeStatus::kBroken, nullptr};
  return {DecodeStatus::kReady, std::make_unique<BmpSource>(std::move(*image))};
}

}  // namespace qr
