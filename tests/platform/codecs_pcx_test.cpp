// PCX decoding: 256-colour and 24-bit files written by another encoder, the 1-bit layout, and
// run-length details that encoders differ on.
#include <gtest/gtest.h>

#include "codecs/decode_pcx.h"
#include "codecs_test_support.h"
#include "tests/support/colours.h"

namespace codecs {
namespace {

using codecs_test::Bytes;
using codecs_test::PutU16;

using namespace test_support::colours;

// The 4x3 picture both fixtures hold: red, green, blue, white; four blue; red, blue, red, blue.
const std::vector<uint32_t> kFixturePixels = {kRed,  kGreen, kBlue, kWhite, kBlue, kBlue,
                                              kBlue, kBlue,  kRed,  kBlue,  kRed,  kBlue};

Bytes PcxHeader(uint8_t version, uint8_t bits, int width, int height, uint8_t planes,
                uint16_t bytes_per_line) {
  Bytes h(128, 0);
  h[0] = 0x0A;
  h[1] = version;
  h[2] = 1;
  h[3] = bits;
  Bytes dims;
  PutU16(dims, 0);
  PutU16(dims, 0);
  PutU16(dims, static_cast<uint32_t>(width - 1));
  PutU16(dims, static_cast<uint32_t>(height - 1));
  std::copy(dims.begin(), dims.end(), h.begin() + 4);
  h[65] = planes;
  h[66] = static_cast<uint8_t>(bytes_per_line);
  h[67] = static_cast<uint8_t>(bytes_per_line >> 8);
  return h;
}

Bytes WithPalette(Bytes file, const std::vector<uint8_t>& first_colours) {
  file.push_back(0x0C);
  Bytes palette(768, 0);
  std::copy(first_colours.begin(), first_colours.end(), palette.begin());
  file.insert(file.end(), palette.begin(), palette.end());
  return file;
}

TEST(PcxDecodeTest, ReadsFilesFromAnotherEncoder) {
  for (const char* name : {"palette8.pcx", "rgb24.pcx"}) {
    const auto image = DecodePcx(codecs_test::ReadFixture(name));
    ASSERT_TRUE(image) << name << ": " << image.error;
    EXPECT_EQ(image->width, 4) << name;
    EXPECT_EQ(image->height, 3) << name;
    EXPECT_EQ(image->frames.at(0).argb, kFixturePixels) << name;
  }
}

// Version 3 monochrome: one plane of one bit per pixel, set bits white.
TEST(PcxDecodeTest, ReadsOneBitPlane) {
  Bytes file = PcxHeader(3, 1, 10, 1, 1, 2);
  file.insert(file.end(), {0b10100000, 0b01000000});
  const auto image = DecodePcx(file);
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->frames.at(0).argb,
            (std::vector<uint32_t>{kWhite, kBlack, kWhite, kBlack, kBlack, kBlack, kBlack, kBlack,
                                   kBlack, kWhite}));
}

// A run may carry on into the next scan line, and a value of 0xC0 or more must be written as
// a run of one; the padding byte at the end of each line is dropped.
TEST(PcxDecodeTest, RunsCrossScanLinesAndEscapeHighValues) {
  Bytes file = PcxHeader(5, 8, 3, 2, 1, 4);
  file.insert(file.end(), {0xC5, 1, 0xC1, 0xC8, 0xC2, 0});
  file = WithPalette(file, {0, 0, 0, 255, 0, 0});
  file[file.size() - 768 + 0xC8 * 3 + 2] = 255;  // colour 0xC8 is blue
  const auto image = DecodePcx(file);
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->frames.at(0).argb,
            (std::vector<uint32_t>{kRed, kRed, kRed, kRed, kBlue, kBlack}));
}

TEST(PcxDecodeTest, RefusesLayoutsItCannotShow) {
  Bytes no_palette = PcxHeader(5, 8, 1, 1, 1, 2);
  no_palette.insert(no_palette.end(), 800, 0x00);  // long enough, but no 0x0C marker
  EXPECT_FALSE(DecodePcx(no_palette)) << "256 colours without a palette";
  Bytes four_planes = PcxHeader(5, 8, 1, 1, 4, 2);
  four_planes.insert(four_planes.end(), 8, 0);
  EXPECT_FALSE(DecodePcx(four_planes)) << "8 bits in 4 planes";
  Bytes short_lines = PcxHeader(5, 8, 5, 1, 3, 4);
  short_lines.insert(short_lines.end(), 12, 0);
  EXPECT_FALSE(DecodePcx(short_lines)) << "bytes per line below the width";
  Bytes inverted = PcxHeader(5, 8, 1, 1, 3, 2);
  inverted[8] = 0;
  inverted[4] = 5;  // x_min above x_max
  inverted.insert(inverted.end(), 6, 0);
  EXPECT_FALSE(DecodePcx(inverted)) << "negative width";
}

}  // namespace
}  // namespace codecs
