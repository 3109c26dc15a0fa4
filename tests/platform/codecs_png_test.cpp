// PNG decoding: each colour type and depth that libpng expands must land as the same
// straight-alpha ARGB pixels, with tRNS turned into alpha and no gamma applied.
#include <gtest/gtest.h>
#include <png.h>

#include "codecs/decode_png.h"
#include "codecs_test_support.h"

namespace codecs {
namespace {

using codecs_test::Bytes;
using codecs_test::EncodePng;
using codecs_test::PixelAt;
using codecs_test::PngPicture;

// One spot check: the pixel at column x, row y must equal argb exactly, with alpha in the top
// byte. A case may list only some of its pixels; Gray1Bit skips x 5 to 7, so a change there would
// go unnoticed.
struct ExpectedPixel {
  int x, y;
  uint32_t argb;
};

// The picture is kept unencoded and becomes a PNG only in the test body. The name is also the
// test's suffix, so it must be unique and hold only letters and digits.
struct PngCase {
  std::string name;
  PngPicture picture;
  std::vector<ExpectedPixel> expected;
  // GoogleTest finds this by argument-dependent lookup and prints the name instead of dumping the
  // struct's bytes.
  friend void PrintTo(const PngCase& c, std::ostream* os) { *os << c.name; }
};

class PngPixelsTest : public testing::TestWithParam<PngCase> {};

TEST_P(PngPixelsTest, DecodesToStraightArgb) {
  const PngCase& c = GetParam();
  const auto image = DecodePng(EncodePng(c.picture));
  // Must stay an ASSERT: the lines below dereference the image, as frames[0] relies on the frame
  // count check.
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->width, c.picture.width);
  EXPECT_EQ(image->height, c.picture.height);
  ASSERT_EQ(image->frames.size(), 1u);
  EXPECT_EQ(image->frames[0].delay_ms, 0);
  for (const ExpectedPixel& p : c.expected) {
    EXPECT_EQ(PixelAt(*image, p.x, p.y), p.argb) << "at " << p.x << "," << p.y;
  }
}

// Rows hold packed bytes as PNG stores them: ten 1-bit pixels take two bytes, and 16-bit samples
// go high byte first. Palette, transparency and interlacing keep their defaults until the caller
// sets them.
PngPicture Picture(int width, int height, int color_type, int bit_depth, std::vector<Bytes> rows) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.color_type = color_type;
  p.bit_depth = bit_depth;
  p.rows = std::move(rows);
  return p;
}

PngPicture PaletteWithTrns() {
  PngPicture p = Picture(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {{0, 1, 2}});
  p.palette_rgb = {0xFF, 0, 0, 0, 0xFF, 0, 0x10, 0x20, 0x30};
  // Alphas pair with palette entries by index: red gets 0 and green 0x80. Red must still come back
  // as 0x00FF0000, its colour kept under zero alpha.
  p.trns_alpha = {0x00, 0x80};  // the third entry has no tRNS value and stays opaque
  return p;
}

PngPicture GrayWithTrns() {
  PngPicture p = Picture(2, 1, PNG_COLOR_TYPE_GRAY, 8, {{0x40, 0x41}});
  // For gray pictures tRNS names one sample value, not an alpha. 0x40 matches and becomes
  // 0x00404040, while its neighbour 0x41 stays opaque.
  p.trns_gray = 0x40;
  return p;
}

// Low depths are scaled to the full range: in Gray4Bit, 0x5F holds samples 5 and 15, which become
// 5 * 17 = 0x55 and 0xFF. The 16-bit samples have equal high and low bytes, so 0x8080 gives 0x80
// whether the decoder drops the low byte or rounds.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngPixelsTest,
    testing::Values(
        PngCase{"Rgba8",
                Picture(2, 2, PNG_COLOR_TYPE_RGBA, 8,
                        {{0x10, 0x20, 0x30, 0x40, 0xFF, 0x00, 0x00, 0xFF},
                         {0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x80}}),
                {{0, 0, 0x40102030}, {1, 0, 0xFFFF0000}, {0, 1, 0x00000000}, {1, 1, 0x80010203}}},
        PngCase{"Rgb8",
                Picture(1, 1, PNG_COLOR_TYPE_RGB, 8, {{0x12, 0x34, 0x56}}),
                {{0, 0, 0xFF123456}}},
        PngCase{"PaletteWithTrns",
                PaletteWithTrns(),
                {{0, 0, 0x00FF0000}, {1, 0, 0x8000FF00}, {2, 0, 0xFF102030}}},
        PngCase{"Gray1Bit",
                Picture(10, 1, PNG_COLOR_TYPE_GRAY, 1, {{0b10110000, 0b01000000}}),
                {{0, 0, 0xFFFFFFFF},
                 {1, 0, 0xFF000000},
                 {2, 0, 0xFFFFFFFF},
                 {3, 0, 0xFFFFFFFF},
                 {4, 0, 0xFF000000},
                 {8, 0, 0xFF000000},
                 {9, 0, 0xFFFFFFFF}}},
        PngCase{"Gray4Bit",
                Picture(2, 1, PNG_COLOR_TYPE_GRAY, 4, {{0x5F}}),
                {{0, 0, 0xFF555555}, {1, 0, 0xFFFFFFFF}}},
        PngCase{"GrayWithTrns", GrayWithTrns(), {{0, 0, 0x00404040}, {1, 0, 0xFF414141}}},
        PngCase{"GrayAlpha8",
                Picture(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{0x99, 0x33}}),
                {{0, 0, 0x33999999}}},
        PngCase{"Rgba16",
                Picture(2, 1, PNG_COLOR_TYPE_RGBA, 16,
                        {{0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00, 0x40, 0x40,  //
                          0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}}),
                {{0, 0, 0x40FF8000}, {1, 0, 0x000000FF}}},
        PngCase{"Gray16",
                Picture(1, 1, PNG_COLOR_TYPE_GRAY, 16, {{0x80, 0x80}}),
                {{0, 0, 0xFF808080}}}),
    [](const testing::TestParamInfo<PngCase>& info) { return info.param.name; });

// Adam7 spreads pixels over seven passes; every pixel must come back in its place.
TEST(PngDecodeTest, InterlacedPictureKeepsEveryPixelInPlace) {
  // Nine pixels a side is one more than Adam7's 8x8 block, so the pattern has to repeat in both
  // directions.
  PngPicture p = Picture(9, 9, PNG_COLOR_TYPE_RGB, 8, {});
  p.interlaced = true;
  for (int y = 0; y < 9; ++y) {
    Bytes row;
    for (int x = 0; x < 9; ++x)
      row.insert(row.end(), {uint8_t(x * 25), uint8_t(y * 25), uint8_t(x + 9 * y)});
    p.rows.push_back(row);
  }
  const auto image = DecodePng(EncodePng(p));
  ASSERT_TRUE(image) << image.error;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      // Red carries the column, green the row, and blue a number unique to the pixel; the largest
      // value is 200, so nothing wraps. Pixel (2, 1) is 50, 25, 11, or 0xFF32190B.
      const uint32_t expected =
          0xFF000000u | uint32_t(x * 25) << 16 | uint32_t(y * 25) << 8 | uint32_t(x + 9 * y);
      ASSERT_EQ(PixelAt(*image, x, y), expected) << "at " << x << "," << y;
    }
  }
}

TEST(PngDecodeTest, RefusesPictureLargerThanLimits) {
  const Bytes png =
      EncodePng(Picture(4, 3, PNG_COLOR_TYPE_RGB, 8, std::vector<Bytes>(3, Bytes(12, 0x7F))));
  // Decoding under the default limits comes first, so the refusals below can be put down to the
  // limit each one sets.
  EXPECT_TRUE(DecodePng(png));
  EXPECT_FALSE(DecodePng(png, Limits{.max_width = 3}));
  EXPECT_FALSE(DecodePng(png, Limits{.max_height = 2}));
  // 4 * 3 is 12 pixels, one above this limit. Width and height stay at their defaults, so the
  // product alone must cause the refusal.
  EXPECT_FALSE(DecodePng(png, Limits{.max_pixels = 11}));
}

}  // namespace
}  // namespace codecs
