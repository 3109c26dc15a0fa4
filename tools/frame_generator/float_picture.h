// A picture of premultiplied RGBA floats: the frame generator's working format between Cairo's
// 8-bit layers and the PNG file, so halos and sums keep their precision.
#pragma once

#include <cstddef>
#include <vector>

namespace frames {

// Four floats per pixel in [0, 1], premultiplied, rows top-down.
struct FloatPicture {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;

  FloatPicture(int w, int h)
      : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0.0f) {}
  float* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

}  // namespace frames
