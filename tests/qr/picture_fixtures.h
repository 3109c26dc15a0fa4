// Small pictures made in the tests: PNG files written with libpng, and JPEG files read back
// with libjpeg into pixels plus the header facts the tests check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::testing {

using ByteVector = std::vector<uint8_t>;

struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  int color_type = 0;  // PNG_COLOR_TYPE_*
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<uint8_t> palette;  // RGB triples
  std::vector<uint8_t> trns;     // palette alpha values
  std::optional<double> gamma;   // gAMA chunk
  bool srgb = false;
  bool raw_srgb = false;         // an sRGB chunk put in by hand, so it can disagree with gAMA
  std::vector<ByteVector> rows;  // packed as the PNG stores them
};
inline PngPicture NewPng(uint32_t width, uint32_t height, int color_type, int bit_depth) {
  PngPicture picture;
  picture.width = width, picture.height = height, picture.color_type = color_type;
  picture.bit_depth = bit_depth;
  return picture;
}
ByteVector EncodePng(const PngPicture& picture);

struct DecodedJpeg {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  int components = 0;
  int jfif_major = 0, jfif_minor = 0, density_unit = -1, x_density = 0, y_density = 0;
  int h_samp = 0, v_samp = 0;  // of the first component
  bool progressive = false;
  bool baseline_sof = false;         // an SOF0 marker is present
  std::vector<uint16_t> luma_quant;  // 64 values in natural order
  ByteVector pixels;                 // components per pixel, rows top to bottom
};
DecodedJpeg DecodeJpeg(const ByteVector& bytes);

ByteVector ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const ByteVector& bytes);

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  const std::string& Root() const { return path_; }
  size_t FileCount() const;

 private:
  std::string path_;
};

}  // namespace kestrune::testing
