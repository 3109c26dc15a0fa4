// Writes arbitrary bytes to a picture file and converts it with ConvertToJpeg, as the generate
// handler does with a fetched answer. A conversion that reports success must leave a JPEG.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "qr/convert_to_jpeg.h"

namespace {

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

// One pair of file names per process, so that parallel fuzzers never share a file.
const std::string& SourcePath() {
  static const std::string path =
      TempFolder() + "/kestrune-fuzz-" + std::to_string(getpid()) + ".picture";
  return path;
}

const std::string& TargetPath() {
  static const std::string path =
      TempFolder() + "/kestrune-fuzz-" + std::to_string(getpid()) + ".jpg";
  return path;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

bool StartsAsJpeg(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char head[3] = {};
  const bool read = std::fread(head, 1, 3, file) == 3;
  std::fclose(file);
  return read && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFile(SourcePath(), data, size)) return 0;
  // The settings vary with the input's length, so both colour modes and both table kinds run.
  const auto colour = size % 2 == 0 ? qr::JpegColour::kColour : qr::JpegColour::kGrayscale;
  const auto huffman = size % 4 < 2 ? qr::HuffmanTables::kOptimized : qr::HuffmanTables::kStandard;
  const int result = qr::ConvertToJpeg(SourcePath(), TargetPath(), colour, 75, huffman, 0);
  if (result == qr::kConvertDone && !StartsAsJpeg(TargetPath())) std::abort();
  if (result != qr::kConvertDone && result != qr::kConvertNotPicture) std::abort();
  std::remove(SourcePath().c_str());
  std::remove(TargetPath().c_str());
  return 0;
}
