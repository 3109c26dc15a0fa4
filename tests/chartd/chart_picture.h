// Reading chartd's PNG answers in tests: pixels through libpng, the PNG header's pixel format,
// and the QR code's content through the ZXingReader command-line decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chartd_test {

struct Picture {
  int width = 0;
  int height = 0;
  int bit_depth = 0;          // from the PNG header
  int color_type = 0;         // 0 gray, 3 palette
  std::vector<uint8_t> gray;  // width * height, 8-bit gray
  bool Dark(int x, int y) const { return gray[static_cast<size_t>(y) * width + x] < 128; }
};

// Nothing (width 0) when the bytes are not a PNG file that libpng reads.
Picture ReadPng(const std::string& png);

// The smallest rectangle holding every dark pixel; empty when there is none.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};
Box DarkBox(const Picture& picture);

struct Decoded {
  std::string bytes;  // the code's content bytes as ZXingReader -bytes writes them
  bool has_eci = false;
  bool found = false;
};

// Decodes the QR code in a PNG file with ZXingReader (zxing-cpp-tools).
Decoded DecodeQr(const std::string& png);

}  // namespace chartd_test
