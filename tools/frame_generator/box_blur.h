// Soft halos for the frame generator: an approximate Gaussian blur (three box passes per axis)
// over a premultiplied RGBA float picture, with separate radii for the two axes.
#pragma once

#include <cstddef>
#include <vector>

namespace frames {

// Premultiplied RGBA, four floats per pixel in [0, 1], rows top-down.
struct FloatPicture {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;

  FloatPicture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0.0f) {}
  float* At(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Blurs in place; a radius of 0 leaves that axis alone. Pixels beyond the edge count as
// transparent, so light near the border fades out instead of piling up.
void BoxBlur(FloatPicture& picture, int radius_x, int radius_y);

}  // namespace frames
