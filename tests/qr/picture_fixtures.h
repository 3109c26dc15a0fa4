// Small pictures made in the tests: PNG files from the shared encoder, JPEG files read back with
// libjpeg into pixels plus the header facts the tests check, and files in a scratch folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/picture_encoders.h"

namespace qr::testing {

using ByteVector = std::vector<uint8_t>;

using test_support::EncodePng;
using test_support::NewPng;
using test_support::PngPicture;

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

}  // namespace qr::testing
