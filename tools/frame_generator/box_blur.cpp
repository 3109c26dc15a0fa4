// Three running-sum box passes along each axis approximate a Gaussian closely enough for glow.
#include "box_blur.h"

#include <cstddef>

namespace frames {
namespace {

// One box pass over `count` pixels spaced `step` floats apart, starting at `first`. A line
// without any light stays dark, and most lines of a frame are dark, so those are skipped.
void BoxPassLine(float* first, int count, int step, int radius, std::vector<float>& scratch) {
  bool dark = true;
  for (int i = 0; i < count && dark; ++i) dark = first[i * step + 3] == 0.0f;
  if (dark) return;
  scratch.assign(static_cast<size_t>(count) * 4, 0.0f);
  const double scale = 1.0 / (2 * radius + 1);
  double sum[4] = {0, 0, 0, 0};
  // The window around pixel i covers [i - radius, i + radius]; prime it for i = 0.
  for (int i = 0; i <= radius && i < count; ++i) {
    for (int c = 0; c < 4; ++c) sum[c] += first[i * step + c];
  }
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 4; ++c) scratch[i * 4 + c] = static_cast<float>(sum[c] * scale);
    const int entering = i + radius + 1;
    const int leaving = i - radius;
    for (int c = 0; c < 4; ++c) {
      if (entering < count) sum[c] += first[entering * step + c];
      if (leaving >= 0) sum[c] -= first[leaving * step + c];
    }
  }
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 4; ++c)
      first[i * step + c] = scratch[i * 4 + c] > 0 ? scratch[i * 4 + c] : 0;
  }
}

}  // namespace

void BoxBlur(FloatPicture& picture, int radius_x, int radius_y) {
  std::vector<float> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    if (radius_x > 0) {
      for (int y = 0; y < picture.height; ++y) {
        BoxPassLine(picture.At(0, y), picture.width, 4, radius_x, scratch);
      }
    }
    if (radius_y > 0) {
      for (int x = 0; x < picture.width; ++x) {
        BoxPassLine(picture.At(x, 0), picture.height, picture.width * 4, radius_y, scratch);
      }
    }
  }
}

}  // namespace frames
