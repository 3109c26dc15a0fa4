// Icon and cursor decoding: bitmap entries with their AND mask or alpha, PNG entries, and the
// choice of the best entry of a directory.
#include <gtest/gtest.h>
#include <png.h>

#include "codecs/decode_icon.h"
#include "codecs_test_support.h"
#include "tests/support/bytes.h"
#include "tests/support/colours.h"

namespace codecs {
namespace {

using codecs_test::Bytes;
using codecs_test::InfoHeader;
using codecs_test::PixelAt;
using codecs_test::PutU16;
using codecs_test::PutU32;

using namespace test_support::colours;

using test_support::Concat;

// A directory of `type` (1 icon, 2 cursor) followed by the entries' data in order. The
// directory's own size fields are left 0: decoders must read each entry's header instead.
Bytes IconFile(uint16_t type, const std::vector<Bytes>& entries) {
  Bytes out;
  PutU16(out, 0);
  PutU16(out, type);
  PutU16(out, static_cast<uint32_t>(entries.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
  for (const Bytes& entry : entries) {
    out.insert(out.end(), {0, 0, 0, 0});
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, static_cast<uint32_t>(entry.size()));
    PutU32(out, offset);
    offset += static_cast<uint32_t>(entry.size());
  }
  for (const Bytes& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
  return out;
}

// A flat-coloured bitmap entry of `size` x `size` pixels, 24-bit, with an all-opaque mask.
Bytes FlatBitmapEntry(int size, uint8_t r, uint8_t g, uint8_t b) {
  const size_t stride = (size * 3 + 3) / 4 * 4;
  Bytes bits(stride * size, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      bits[y * stride + 3 * x] = b;
      bits[y * stride + 3 * x + 1] = g;
      bits[y * stride + 3 * x + 2] = r;
    }
  }
  return Concat({InfoHeader(size, 2 * size, 24), bits, Bytes((size + 31) / 32 * 4 * size, 0)});
}

Bytes FlatPngEntry(int size, uint8_t r, uint8_t g, uint8_t b) {
  codecs_test::PngPicture p;
  p.width = p.height = size;
  p.color_type = PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < size; ++y) {
    Bytes row;
    for (int x = 0; x < size; ++x) row.insert(row.end(), {r, g, b});
    p.rows.push_back(row);
  }
  return codecs_test::EncodePng(p);
}

struct IconCase {
  std::string name;
  Bytes file;
  int width, height;
  std::vector<uint32_t> pixels;
  friend void PrintTo(const IconCase& c, std::ostream* os) { *os << c.name; }
};

class IconPixelsTest : public testing::TestWithParam<IconCase> {};

TEST_P(IconPixelsTest, DecodesEntryWithItsTransparency) {
  const IconCase& c = GetParam();
  const auto image = DecodeIcon(c.file);
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->width, c.width);
  EXPECT_EQ(image->height, c.height);
  EXPECT_EQ(image->frames.at(0).argb, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, IconPixelsTest,
    testing::Values(
        // 2x2, 24-bit rows bottom-up (red green / blue white), mask bit set for the top right.
        IconCase{"Bitmap24WithMask",
                 IconFile(1, {Concat({InfoHeader(2, 4, 24),
                                      {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0},
                                      {0, 0, 0, 0, 0x40, 0, 0, 0}})}),
                 2,
                 2,
                 {kBlue, 0x00FFFFFF, kRed, kGreen}},
        IconCase{"Palette8WithMask",
                 IconFile(1, {Concat({InfoHeader(2, 2, 8, 0, 2),
                                      {0, 0, 255, 0, 255, 0, 0, 0},
                                      {1, 0, 0, 0},
                                      {0x40, 0, 0, 0}})}),
                 2,
                 1,
                 {kBlue, 0x00FF0000}},
        // 32-bit with some alpha: the alpha rules and the mask is ignored.
        IconCase{
            "Bitmap32Alpha",
            IconFile(
                1, {Concat({InfoHeader(2, 2, 32), {1, 2, 3, 0x80, 4, 5, 6, 0}, {0xC0, 0, 0, 0}})}),
            2,
            1,
            {0x80030201, 0x00060504}},
        // 32-bit with all alpha zero: an older writer, so the mask decides.
        IconCase{
            "Bitmap32ZeroAlphaUsesMask",
            IconFile(1,
                     {Concat({InfoHeader(2, 2, 32), {1, 2, 3, 0, 4, 5, 6, 0}, {0x40, 0, 0, 0}})}),
            2,
            1,
            {0xFF030201, 0x00060504}},
        IconCase{"PngEntry",
                 IconFile(1, {FlatPngEntry(2, 0, 0, 255)}),
                 2,
                 2,
                 {kBlue, kBlue, kBlue, kBlue}},
        IconCase{"Cursor", IconFile(2, {FlatBitmapEntry(1, 255, 255, 255)}), 1, 1, {kWhite}}),
    [](const testing::TestParamInfo<IconCase>& info) { return info.param.name; });

TEST(IconDecodeTest, PicksLargestEntryThenDeepestColour) {
  const Bytes icon =
      IconFile(1, {FlatBitmapEntry(16, 255, 0, 0), FlatPngEntry(32, 0, 0, 255),
                   FlatBitmapEntry(32, 0, 255, 0), FlatBitmapEntry(8, 255, 255, 255)});
  const auto image = DecodeIcon(icon);
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(PixelAt(*image, 5, 5), kBlue);  // the PNG counts as 32-bit, deeper than 24-bit
}

TEST(IconDecodeTest, FallsBackWhenBestEntryIsBroken) {
  Bytes broken_png = FlatPngEntry(32, 0, 0, 255);
  broken_png.resize(broken_png.size() / 2);
  const auto image = DecodeIcon(IconFile(1, {broken_png, FlatBitmapEntry(4, 0, 255, 0)}));
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->width, 4);
  EXPECT_EQ(PixelAt(*image, 3, 3), kGreen);
}

// Written by ImageMagick: a 4x3 32-bit entry whose top-left pixel is transparent.
TEST(IconDecodeTest, ReadsIconFromAnotherEncoder) {
  const auto image = DecodeIcon(codecs_test::ReadFixture("alpha32.ico"));
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->frames[0].argb,
            (std::vector<uint32_t>{0x00000000, kGreen, kBlue, kWhite, kBlue, kBlue, kBlue, kBlue,
                                   kRed, kBlue, kRed, kBlue}));
}

TEST(IconDecodeTest, RefusesDirectoriesWithoutUsableEntries) {
  EXPECT_FALSE(DecodeIcon(IconFile(3, {FlatBitmapEntry(1, 0, 0, 0)}))) << "unknown type";
  Bytes pointing_outside = IconFile(1, {FlatBitmapEntry(1, 0, 0, 0)});
  pointing_outside[18] = 0xFF;  // entry offset far past the end
  EXPECT_FALSE(DecodeIcon(pointing_outside));
  Bytes count_too_large = IconFile(1, {FlatBitmapEntry(1, 0, 0, 0)});
  count_too_large[4] = 9;  // nine entries announced, one present
  EXPECT_FALSE(DecodeIcon(count_too_large));
  Bytes no_mask = IconFile(1, {FlatBitmapEntry(2, 0, 0, 0)});
  no_mask.resize(no_mask.size() - 8);  // the AND mask is missing from a 24-bit entry
  EXPECT_FALSE(DecodeIcon(no_mask));
}

}  // namespace
}  // namespace codecs
