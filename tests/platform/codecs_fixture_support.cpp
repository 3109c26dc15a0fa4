// Fixture reading and pixel comparison for the codec tests.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "codecs_test_support.h"

namespace codecs_test {

Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(KESTRUNE_TEST_DATA) + "/codecs/" + name, std::ios::binary);
  // Without this a missing file would read as empty bytes, and a test expecting a refusal could
  // pass.
  if (!in) throw std::runtime_error("missing fixture " + name);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t PixelAt(const codecs::DecodedImage& image, int x, int y, size_t frame) {
  // Rows lie end to end: in a picture 4 wide, (1, 2) is element 9. An x past the width lands in
  // the next row, and at() throws only beyond the whole buffer.
  return image.frames.at(frame).argb.at(static_cast<size_t>(y) * image.width + x);
}

bool NearlyEqual(uint32_t a, uint32_t b, int tolerance) {
  // Alpha is compared too, as the fourth byte.
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF);
    const int cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

}  // namespace codecs_test
