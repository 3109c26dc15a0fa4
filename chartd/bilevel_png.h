// PNG encoding of a black-and-white picture as 1-bit grayscale, written with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chartd {

// A picture of width x height pixels, one bit per pixel, rows packed most significant bit first,
// each row starting on a byte; a set bit is white (the PNG 1-bit grayscale convention).
struct BilevelImage {
  int width = 0;
  int height = 0;
  int row_bytes = 0;
  std::vector<uint8_t> bits;
};

// The PNG file of the picture; empty when libpng fails.
std::string EncodeBilevelPng(const BilevelImage& image);

}  // namespace chartd
