// BMP decoding: each header kind, bit depth and compression lands as the expected pixels in
// top-down order; 32-bit files without masks are opaque, an alpha mask is honoured.
#include <gtest/gtest.h>

#include "codecs/decode_bmp.h"
#include "codecs_test_support.h"
#include "tests/support/bytes.h"
#include "tests/support/colours.h"

namespace codecs {
namespace {

using codecs_test::BmpFile;
using codecs_test::Bytes;
using codecs_test::InfoHeader;
using codecs_test::PutU16;
using codecs_test::PutU32;

using namespace test_support::colours;

using test_support::Concat;

// Palette entries are blue, green, red, reserved: 0 red, 1 green, 2 blue, 3 white.
const Bytes kPalette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};

Bytes Masks(std::initializer_list<uint32_t> masks) {
  Bytes out;
  for (uint32_t m : masks) PutU32(out, m);
  return out;
}

// A 108-byte V4 header with bit-field masks (colour space fields left zero).
Bytes V4Header(int32_t width, int32_t height, int bit_count,
               std::initializer_list<uint32_t> masks) {
  Bytes h = InfoHeader(width, height, bit_count, 3);
  h[0] = 108;
  const Bytes m = Masks(masks);
  h.insert(h.end(), m.begin(), m.end());
  h.resize(108, 0);
  return h;
}

Bytes CoreHeader(uint16_t width, uint16_t height, uint16_t bit_count) {
  Bytes h;
  PutU32(h, 12);
  PutU16(h, width);
  PutU16(h, height);
  PutU16(h, 1);
  PutU16(h, bit_count);
  return h;
}

struct BmpCase {
  std::string name;
  Bytes file;
  int width, height;
  std::vector<uint32_t> pixels;  // top-down
  friend void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }
};

class BmpPixelsTest : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpPixelsTest, DecodesTopDownArgb) {
  const BmpCase& c = GetParam();
  const auto image = DecodeBmp(c.file);
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->width, c.width);
  EXPECT_EQ(image->height, c.height);
  ASSERT_EQ(image->frames.size(), 1u);
  EXPECT_EQ(image->frames[0].argb, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpPixelsTest,
    testing::Values(
        // Rows are stored bottom row first and padded to four bytes.
        BmpCase{"Rgb24BottomUp",
                BmpFile(InfoHeader(3, 2, 24), {0,   0,   255, 0, 255, 0, 255, 0, 0, 0, 0, 0,  //
                                               255, 255, 255, 0, 0,   0, 1,   2, 3, 0, 0, 0}),
                3,
                2,
                {kWhite, kBlack, 0xFF030201, kRed, kGreen, kBlue}},
        BmpCase{"Rgb24TopDown",
                BmpFile(InfoHeader(1, -2, 24), {0, 0, 255, 0, 255, 0, 0, 0}),
                1,
                2,
                {kRed, kBlue}},
        BmpCase{"Palette8",
                BmpFile(Concat({InfoHeader(3, 2, 8, 0, 4), kPalette}), {0, 1, 2, 0, 3, 3, 0, 9}),
                3,
                2,
                {kWhite, kWhite, kRed, kRed, kGreen, kBlue}},  // index 9 lies past the palette
        BmpCase{"Palette4",
                BmpFile(Concat({InfoHeader(3, 1, 4, 0, 4), kPalette}), {0x12, 0x30, 0, 0}),
                3,
                1,
                {kGreen, kBlue, kWhite}},
        BmpCase{
            "Palette1",
            BmpFile(Concat({InfoHeader(10, 1, 1, 0, 2), kPalette}), {0b10100000, 0b01000000, 0, 0}),
            10,
            1,
            {kGreen, kRed, kGreen, kRed, kRed, kRed, kRed, kRed, kRed, kGreen}},
        BmpCase{"Rgb16Default555",
                BmpFile(InfoHeader(2, 1, 16), {0x00, 0x7C, 0x1F, 0x00}),
                2,
                1,
                {kRed, kBlue}},
        BmpCase{"Bitfields565",
                BmpFile(Concat({InfoHeader(2, 1, 16, 3), Masks({0xF800, 0x07E0, 0x001F})}),
                        {0xE0, 0x07, 0x10, 0x84}),
                2,
                1,
                {kGreen, 0xFF848284}},
        // The fourth byte of 32-bit pixels without masks does not count: the picture is opaque.
        BmpCase{"Rgb32IgnoresFourthByte",
                BmpFile(InfoHeader(2, 1, 32), {1, 2, 3, 0, 4, 5, 6, 0x80}),
                2,
                1,
                {0xFF030201, 0xFF060504}},
        BmpCase{"V4AlphaMask",
                BmpFile(V4Header(2, 1, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
                        {1, 2, 3, 0, 4, 5, 6, 0x80}),
                2,
                1,
                {0x00030201, 0x80060504}},
        BmpCase{"CoreHeaderPalette",
                BmpFile(Concat({CoreHeader(2, 1, 8), {0, 0, 255, 255, 0, 0}, Bytes(254 * 3)}),
                        {1, 0, 0, 0}),
                2,
                1,
                {kBlue, kRed}},
        // RLE8: a run of three 1s, end of line, a literal run (2, 3, 1 padded), end of bitmap.
        BmpCase{"Rle8",
                BmpFile(Concat({InfoHeader(3, 2, 8, 1, 4), kPalette}),
                        {3, 1, 0, 0, 0, 3, 2, 3, 1, 0, 0, 1}),
                3,
                2,
                {kBlue, kWhite, kGreen, kGreen, kGreen, kGreen}},
        // RLE4 with jumps and an early end of line: the pixels they pass over stay transparent.
        BmpCase{"Rle4SkipsStayTransparent",
                BmpFile(Concat({InfoHeader(4, 2, 4, 2, 4), kPalette}),
                        {1, 0x20, 0, 2, 2, 0, 1, 0x30, 0, 0, 0, 2, 1, 0, 1, 0x10, 0, 1}),
                4,
                2,
                {0, kGreen, 0, 0, kBlue, 0, 0, kWhite}},
        BmpCase{"Rle4Runs",
                BmpFile(Concat({InfoHeader(3, 1, 4, 2, 4), kPalette}), {3, 0x23, 0, 1}),
                3,
                1,
                {kBlue, kWhite, kBlue}}),
    [](const testing::TestParamInfo<BmpCase>& info) { return info.param.name; });

// An 8-bit RLE file written by ImageMagick from a 4x3 picture: red, green, blue, white on the
// top row, then a row of blue and a row of red, blue, red, blue.
TEST(BmpDecodeTest, ReadsRle8FromAnotherEncoder) {
  const auto image = DecodeBmp(codecs_test::ReadFixture("rle8.bmp"));
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->frames[0].argb, (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite, kBlue, kBlue,
                                                          kBlue, kBlue, kRed, kBlue, kRed, kBlue}));
}

TEST(BmpDecodeTest, RefusesLayoutsItCannotShow) {
  EXPECT_FALSE(DecodeBmp(BmpFile(InfoHeader(1, 1, 24, 4), Bytes(4)))) << "JPEG inside BMP";
  EXPECT_FALSE(DecodeBmp(BmpFile(InfoHeader(1, 1, 2), Bytes(4)))) << "2 bits per pixel";
  EXPECT_FALSE(DecodeBmp(BmpFile(InfoHeader(1, -1, 8, 1), {1, 0, 0, 1}))) << "top-down RLE";
  EXPECT_FALSE(DecodeBmp(BmpFile(InfoHeader(0, 1, 24), Bytes(4)))) << "zero width";
  EXPECT_FALSE(DecodeBmp(BmpFile(InfoHeader(1, INT32_MIN, 24), Bytes(4)))) << "height -2^31";
  Bytes bad_offset = BmpFile(InfoHeader(1, 1, 24), Bytes(4));
  bad_offset[10] = 20;  // pixel data would overlap the header
  EXPECT_FALSE(DecodeBmp(bad_offset)) << "offset inside the header";
}

}  // namespace
}  // namespace codecs
