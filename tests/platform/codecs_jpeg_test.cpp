// JPEG decoding: colour, grayscale and Adobe CMYK files made by libjpeg decode to opaque ARGB
// close to what was encoded (JPEG is lossy, so within a small tolerance).
#include <gtest/gtest.h>

#include "codecs/decode_jpeg.h"
#include "codecs_test_support.h"

namespace codecs {
namespace {

using codecs_test::Bytes;
using codecs_test::EncodeJpeg;
using codecs_test::NearlyEqual;
using codecs_test::PixelAt;

constexpr int kTolerance = 8;

// A 32x32 picture of four flat 16x16 quadrants, sampled `components` bytes per pixel.
Bytes Quadrants(int components, const std::vector<Bytes>& colours) {
  Bytes samples;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Bytes& c = colours[(y / 16) * 2 + x / 16];
      samples.insert(samples.end(), c.begin(), c.begin() + components);
    }
  }
  return samples;
}

void ExpectQuadrants(const DecodedImage& image, const std::vector<uint32_t>& expected) {
  ASSERT_EQ(image.width, 32);
  ASSERT_EQ(image.height, 32);
  ASSERT_EQ(image.frames.size(), 1u);
  for (int q = 0; q < 4; ++q) {
    const uint32_t actual = PixelAt(image, (q % 2) * 16 + 8, (q / 2) * 16 + 8);
    EXPECT_TRUE(NearlyEqual(actual, expected[q], kTolerance))
        << "quadrant " << q << ": " << std::hex << actual << " vs " << expected[q];
  }
}

TEST(JpegDecodeTest, ColourPictureDecodesToOpaqueRgb) {
  const Bytes jpeg =
      EncodeJpeg(32, 32, 3, Quadrants(3, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 250, 250}}));
  const auto image = DecodeJpeg(jpeg);
  ASSERT_TRUE(image) << image.error;
  ExpectQuadrants(*image, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFAFAFA});
}

TEST(JpegDecodeTest, GrayscalePictureDecodesToOpaqueGray) {
  const Bytes jpeg = EncodeJpeg(32, 32, 1, Quadrants(1, {{0}, {0x40}, {0xA0}, {0xFF}}));
  const auto image = DecodeJpeg(jpeg);
  ASSERT_TRUE(image) << image.error;
  ExpectQuadrants(*image, {0xFF000000, 0xFF404040, 0xFFA0A0A0, 0xFFFFFFFF});
}

// libjpeg writes CMYK with an Adobe marker, whose convention is inverted inks: 255 means no
// ink. Reading them as plain inks would turn these colours nearly black.
TEST(JpegDecodeTest, AdobeCmykIsReadAsInvertedInks) {
  const Bytes jpeg = EncodeJpeg(
      32, 32, 4,
      Quadrants(
          4, {{200, 100, 50, 255}, {255, 255, 255, 255}, {255, 255, 255, 0}, {255, 0, 255, 255}}));
  const auto image = DecodeJpeg(jpeg);
  ASSERT_TRUE(image) << image.error;
  ExpectQuadrants(*image, {0xFFC86432, 0xFFFFFFFF, 0xFF000000, 0xFFFF00FF});
}

TEST(JpegDecodeTest, RefusesPictureLargerThanLimits) {
  const Bytes jpeg = EncodeJpeg(32, 32, 1, Bytes(32 * 32, 0x80));
  EXPECT_TRUE(DecodeJpeg(jpeg));
  EXPECT_FALSE(DecodeJpeg(jpeg, Limits{.max_width = 31}));
  EXPECT_FALSE(DecodeJpeg(jpeg, Limits{.max_pixels = 32 * 32 - 1}));
}

}  // namespace
}  // namespace codecs
