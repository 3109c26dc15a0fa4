// Reading chartd's PNG answers in tests: pixels through libpng, the PNG header's pixel format,
// and the QR code's content through the ZXingReader command-line decoder.
#include "chart_picture.h"

#include <png.h>

#include <fstream>

#include "chartd_process.h"

namespace chartd_test {

Picture ReadPng(const std::string& png) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return picture;
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> gray(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr)) {
    png_image_free(&image);
    return picture;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.gray = std::move(gray);
  // IHDR follows the 8-byte signature, the chunk length and type: width, height, depth, type.
  picture.bit_depth = static_cast<uint8_t>(png[24]);
  picture.color_type = static_cast<uint8_t>(png[25]);
  return picture;
}

Box DarkBox(const Picture& picture) {
  Box box{picture.width, picture.height, 0, 0};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!picture.Dark(x, y)) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
    }
  }
  if (box.right == 0) return Box{};
  return box;
}

Decoded DecodeQr(const std::string& png) {
  const std::string file = MakeTempDir() + "/chart.png";
  std::ofstream(file, std::ios::binary) << png;
  Decoded decoded;
  // A large version 40 code at two pixels per module defeats the general detector now and
  // then; -ispure reads a clean, axis-aligned code such as chartd draws.
  for (const char* mode : {"-format", "-ispure"}) {
    std::vector<std::string> args = {ZXING_READER_EXE, "-format", "QRCode", file};
    if (std::string(mode) == "-ispure") args.insert(args.begin() + 1, "-ispure");
    const ExitResult text = RunProgram(args);
    if (text.exit_code != 0 || text.out.find("Format:") == std::string::npos) continue;
    args.insert(args.begin() + 1, "-bytes");
    decoded.bytes = RunProgram(args).out;
    decoded.has_eci = text.out.find("HasECI:     true") != std::string::npos;
    decoded.found = true;
    break;
  }
  return decoded;
}

}  // namespace chartd_test
