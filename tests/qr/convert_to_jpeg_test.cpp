// ConvertToJpeg with real libpng and libjpeg on small pictures made in the test.
#include "qr/convert_to_jpeg.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>

#include "picture_fixtures.h"
#include "tests/address_space_growth.h"

namespace qr {
namespace {

using testing::ByteVector;
using testing::DecodedJpeg;
using testing::PngPicture;

// Every pixel of a w x h picture from a function of (x, y) giving packed sample bytes.
template <typename PixelFn>
std::vector<ByteVector> MakeRows(uint32_t w, uint32_t h, size_t bytes_per_pixel, PixelFn pixel) {
  // Rows start as zeros and carry no padding: 97 x 61 at 3 bytes per pixel gives 61 rows of 291
  // bytes.
  std::vector<ByteVector> rows(h, ByteVector(w * bytes_per_pixel));
  for (uint32_t y = 0; y < h; ++y) {
    // The callback gets the address of its pixel's first byte and may write `bytes_per_pixel`
    // bytes from there; for x = 10 at 3 bytes that is offset 30 of the row.
    for (uint32_t x = 0; x < w; ++x) pixel(x, y, &rows[y][x * bytes_per_pixel]);
  }
  return rows;
}

// 16 x 16 blocks alternate, so colours survive 4:2:0 JPEG coding away from the block edges.
bool Checker(uint32_t x, uint32_t y) { return ((x / 16) + (y / 16)) % 2 == 1; }

// Conversions go from file to file: a test writes source_, calls ConvertToJpeg and reads target_.
// Convert leaves its output in target_, so a test can compare the exact bytes after looking at the
// decoded pixels, as long as it reads them before the next call.
class ConvertToJpegTest : public ::testing::Test {
 protected:
  // Converts with the program's settings and decodes the result.
  DecodedJpeg Convert(const ByteVector& source_bytes, int* result = nullptr) {
    testing::WriteBytes(source_, source_bytes);
    const int code =
        ConvertToJpeg(source_, target_, JpegColour::kColour, 75, HuffmanTables::kOptimized, 0);
    if (result) *result = code;
    // A fatal assertion cannot be used in a function that returns a value. After a failure the
    // code goes on to decode whatever target_ holds, which is why callers check `ok` before they
    // look at pixels.
    EXPECT_EQ(code, kConvertDone);
    return testing::DecodeJpeg(testing::ReadBytes(target_));
  }

  static const uint8_t* Pixel(const DecodedJpeg& jpeg, uint32_t x, uint32_t y) {
    // Widening y first keeps the product out of 32-bit arithmetic. At 150 pixels wide and 3
    // components, (24, 8) is at (8 * 150 + 24) * 3 = 3672. The position must lie inside the
    // picture; it is not checked.
    return &jpeg.pixels[(size_t{y} * jpeg.width + x) * jpeg.components];
  }

  // Reads three samples, so it needs a colour result; with one component it would read the
  // neighbouring pixels. The tolerance absorbs the loss of JPEG coding.
  static void ExpectColourNear(const DecodedJpeg& jpeg, uint32_t x, uint32_t y, int r, int g, int b,
                               int tolerance = 6) {
    const uint8_t* p = Pixel(jpeg, x, y);
    EXPECT_NEAR(p[0], r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[1], g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p[2], b, tolerance) << "at " << x << "," << y;
  }

  // Must stay the first member: the initialisers of the two paths call it, and members are
  // initialised in the order of declaration.
  testing::ScratchFolder folder_;
  std::string source_ = folder_.Path("answer.dat");
  std::string target_ = folder_.Path("out.jpg");
};

// The top left block is white, so (8, 8) is the middle of a white block and (24, 8) the middle of
// a black one; the tests sample there, away from blurred edges. A side that is no multiple of 16
// just cuts the last blocks short.
PngPicture QrLikePng(uint32_t side) {
  PngPicture picture = testing::NewPng(side, side, PNG_COLOR_TYPE_RGB, 8);
  picture.rows = MakeRows(side, side, 3, [](uint32_t x, uint32_t y, uint8_t* p) {
    p[0] = p[1] = p[2] = Checker(x, y) ? 0 : 255;
  });
  return picture;
}

TEST_F(ConvertToJpegTest, PngBecomesBaselineJfifQuality75With420) {
  const DecodedJpeg jpeg = Convert(testing::EncodePng(QrLikePng(150)));
  ASSERT_TRUE(jpeg.ok);
  // 150 is 9 * 16 + 6, so the last 16 x 16 coding units are only partly filled. The padding must
  // not show in the size.
  EXPECT_EQ(jpeg.width, 150u);
  EXPECT_EQ(jpeg.height, 150u);
  EXPECT_EQ(jpeg.components, 3);
  EXPECT_TRUE(jpeg.baseline_sof);
  EXPECT_FALSE(jpeg.progressive);
  EXPECT_EQ(jpeg.jfif_major, 1);
  EXPECT_EQ(jpeg.jfif_minor, 1);
  // In JFIF, unit 0 means the densities give only an aspect ratio, here 1:1.
  EXPECT_EQ(jpeg.density_unit, 0);
  EXPECT_EQ(jpeg.x_density, 1);
  EXPECT_EQ(jpeg.y_density, 1);
  EXPECT_EQ(jpeg.h_samp, 2);
  EXPECT_EQ(jpeg.v_samp, 2);

  // The standard luminance table, scaled for quality 75 (factor 50%).
  static constexpr int kStandardLuma[64] = {
      16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
      14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
      18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
      49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  // The loop below indexes 64 entries, so a shorter table must stop the test.
  ASSERT_EQ(jpeg.luma_quant.size(), 64u);
  // Adding 50 before the division rounds to nearest: 11 gives (550 + 50) / 100 = 6, and 16 gives
  // 850 / 100 = 8.
  for (int i = 0; i < 64; ++i) EXPECT_EQ(jpeg.luma_quant[i], (kStandardLuma[i] * 50 + 50) / 100);

  ExpectColourNear(jpeg, 8, 8, 255, 255, 255);
  ExpectColourNear(jpeg, 24, 8, 0, 0, 0);
}

TEST_F(ConvertToJpegTest, HuffmanTablesAreOptimisedOnRequest) {
  testing::WriteBytes(source_, testing::EncodePng(QrLikePng(150)));
  const std::string standard = folder_.Path("standard.jpg");
  ASSERT_EQ(ConvertToJpeg(source_, target_, JpegColour::kColour, 75, HuffmanTables::kOptimized, 0),
            kConvertDone);
  ASSERT_EQ(ConvertToJpeg(source_, standard, JpegColour::kColour, 75, HuffmanTables::kStandard, 0),
            kConvertDone);
  const ByteVector optimised = testing::ReadBytes(target_);
  const ByteVector plain = testing::ReadBytes(standard);
  // Optimised tables are built from the picture's own symbol counts, and this two-tone picture
  // uses few symbols, so the gain must be strict.
  EXPECT_LT(optimised.size(), plain.size());
  // Same picture either way: only the entropy coding differs.
  EXPECT_EQ(testing::DecodeJpeg(optimised).pixels, testing::DecodeJpeg(plain).pixels);
}

TEST_F(ConvertToJpegTest, ALongerOldTargetIsReplacedWhole) {
  testing::WriteBytes(source_, testing::EncodePng(QrLikePng(40)));
  ASSERT_EQ(ConvertToJpeg(source_, target_, JpegColour::kColour, 75, HuffmanTables::kOptimized, 0),
            kConvertDone);
  const ByteVector fresh = testing::ReadBytes(target_);
  // One MiB is far more than this JPEG needs. If the old file were overwritten in place without
  // being cut, its 0x5A tail would remain and the comparison would fail.
  testing::WriteBytes(target_, ByteVector(1 << 20, 0x5A));
  ASSERT_EQ(ConvertToJpeg(source_, target_, JpegColour::kColour, 75, HuffmanTables::kOptimized, 0),
            kConvertDone);
  EXPECT_EQ(testing::ReadBytes(target_), fresh);
}

TEST_F(ConvertToJpegTest, PaletteColoursAreUsedAsStoredAndTransparencyIgnored) {
  PngPicture picture = testing::NewPng(64, 64, PNG_COLOR_TYPE_PALETTE, 1);
  // Entry 0 is the red (200, 30, 40) and entry 1 the blue (20, 60, 220).
  picture.palette_rgb = {200, 30, 40, 20, 60, 220};
  picture.trns_alpha = {0};  // entry 0 fully transparent: still shows its stored colour
  // At one bit per pixel, 64 pixels take 8 bytes; zero bits select entry 0.
  picture.rows.assign(64, ByteVector(8));
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 64; ++x) {
      // PNG packs the leftmost pixel into the highest bit: x = 17 lands in byte 2 with mask 0x80
      // >> 1 = 0x40.
      if (Checker(x, y)) picture.rows[y][x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  const DecodedJpeg jpeg = Convert(testing::EncodePng(picture));
  ASSERT_TRUE(jpeg.ok);
  // These colours carry chroma, which is both subsampled and quantised, so the tolerance is twice
  // the usual one.
  ExpectColourNear(jpeg, 8, 8, 200, 30, 40, 12);
  ExpectColourNear(jpeg, 24, 8, 20, 60, 220, 12);
}

TEST_F(ConvertToJpegTest, AlphaIsDroppedWithoutBlending) {
  PngPicture picture = testing::NewPng(64, 64, PNG_COLOR_TYPE_RGB_ALPHA, 8);
  picture.rows = MakeRows(64, 64, 4, [](uint32_t x, uint32_t y, uint8_t* p) {
    const bool dark = Checker(x, y);  // transparent black, or opaque white
    p[0] = p[1] = p[2] = dark ? 0 : 255;
    p[3] = dark ? 0 : 255;
  });
  const DecodedJpeg jpeg = Convert(testing::EncodePng(picture));
  ASSERT_TRUE(jpeg.ok);
  // Blending over white would turn this transparent black into 255; dropping the alpha keeps the
  // stored 0.
  ExpectColourNear(jpeg, 24, 8, 0, 0, 0);
  ExpectColourNear(jpeg, 8, 8, 255, 255, 255);
}

TEST_F(ConvertToJpegTest, LowDepthAndWideGrayscaleComeOutFullRange) {
  struct Case {
    int color_type;
    int bit_depth;
    int bytes_per_pixel;  // 0: packed below a byte
  };
  // The largest sample of each depth has to become 255, for example 1 at one bit, 3 at two bits,
  // 15 at four bits and 65535 at sixteen.
  const Case cases[] = {
      {PNG_COLOR_TYPE_GRAY, 1, 0},       {PNG_COLOR_TYPE_GRAY, 2, 0},
      {PNG_COLOR_TYPE_GRAY, 4, 0},       {PNG_COLOR_TYPE_GRAY, 16, 2},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2}, {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 4},
      {PNG_COLOR_TYPE_RGB, 16, 6},       {PNG_COLOR_TYPE_RGB_ALPHA, 16, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.color_type << " depth " << c.bit_depth);
    PngPicture picture = testing::NewPng(64, 64, c.color_type, c.bit_depth);
    // Every row has room for the widest case, 8 bytes per pixel; narrower formats fill only the
    // front of it.
    picture.rows.assign(64, ByteVector(64 * 8));
    for (uint32_t y = 0; y < 64; ++y) {
      for (uint32_t x = 0; x < 64; ++x) {
        if (!Checker(x, y)) continue;  // dark block: all samples zero (alpha zero too)
        if (c.bytes_per_pixel == 0) {
          const int per_byte = 8 / c.bit_depth;
          // At depth 2 and x = 17 there are 4 pixels in a byte, the pixel is number 1 in byte 4,
          // and the shift is 8 - 2 * 2 = 4, so 3 << 4 = 0x30 is set.
          const int shift = 8 - c.bit_depth * (1 + static_cast<int>(x) % per_byte);
          picture.rows[y][x / per_byte] |= static_cast<uint8_t>(((1 << c.bit_depth) - 1) << shift);
        } else {
          // With all bytes 0xFF the byte order of 16-bit samples does not matter, and alpha, where
          // there is one, is opaque.
          std::fill_n(&picture.rows[y][x * c.bytes_per_pixel], c.bytes_per_pixel, 0xFF);
        }
      }
    }
    const DecodedJpeg jpeg = Convert(testing::EncodePng(picture));
    ASSERT_TRUE(jpeg.ok);
    // The light blocks are the ones where Checker is true, so black and white are swapped compared
    // with QrLikePng.
    ExpectColourNear(jpeg, 8, 8, 0, 0, 0, 3);
    ExpectColourNear(jpeg, 24, 8, 255, 255, 255, 3);
  }
}

TEST_F(ConvertToJpegTest, InterlacedPngGivesTheSameJpegAsPlain) {
  // Interlacing works on 8 x 8 tiles, and neither side is a multiple of 8 (97 = 12 * 8 + 1, 61 = 7
  // * 8 + 5), so passes with incomplete tiles at the edges are covered.
  PngPicture picture = testing::NewPng(97, 61, PNG_COLOR_TYPE_RGB, 8);
  picture.rows = MakeRows(97, 61, 3, [](uint32_t x, uint32_t y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(x * 2), p[1] = static_cast<uint8_t>(y * 4);
    p[2] = static_cast<uint8_t>((x ^ y) * 3);
  });
  const DecodedJpeg plain = Convert(testing::EncodePng(picture));
  // Must be read before the second Convert, which overwrites target_.
  const ByteVector plain_bytes = testing::ReadBytes(target_);
  picture.interlaced = true;
  const ByteVector interlaced_png = testing::EncodePng(picture);
  Convert(interlaced_png);
  // Equal pixels go through the same encoder settings, so the files must match byte for byte, with
  // no tolerance.
  EXPECT_EQ(testing::ReadBytes(target_), plain_bytes);
  EXPECT_TRUE(plain.ok);
}

TEST_F(ConvertToJpegTest, GammaIsCorrectedOnlyBeyondTheThreshold) {
  struct Case {
    std::optional<double> gamma;
    bool raw_srgb;
    int expected;  // for a stored 128
  };
  // A file gamma g is corrected with the exponent 1 / (2.2 * g). For 0.5 the product is 1.1, far
  // enough from 1 to count, and 128 becomes 136; for 0.45455 it is almost exactly 1 and 128 stays.
  const Case cases[] = {
      {std::nullopt, false, 128},
      {0.45455, false, 128},
      {0.47, false, 128},  // |2.2 * 0.47 - 1| = 0.034: too small to correct
      {1.0, false, 186},   // 255 * (128/255)^(1/2.2)
      {0.5, false, static_cast<int>(std::lround(255 * std::pow(128 / 255.0, 1 / 1.1)))},
      {1.0, true, 128},  // sRGB wins over gAMA
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "gamma " << c.gamma.value_or(0) << " srgb " << c.raw_srgb);
    PngPicture picture = testing::NewPng(16, 16, PNG_COLOR_TYPE_GRAY, 8);
    picture.gamma = c.gamma;
    picture.raw_srgb = c.raw_srgb;
    picture.rows.assign(16, ByteVector(16, 128));
    const DecodedJpeg jpeg = Convert(testing::EncodePng(picture));
    ASSERT_TRUE(jpeg.ok);
    ExpectColourNear(jpeg, 8, 8, c.expected, c.expected, c.expected, 2);
  }
  // Palette colours are never gamma-corrected.
  PngPicture palette = testing::NewPng(16, 16, PNG_COLOR_TYPE_PALETTE, 8);
  // The same gamma takes a grey 128 to 186 in the table above, so a result near 128 proves that no
  // correction took place.
  palette.gamma = 1.0;
  palette.palette_rgb = {128, 128, 128};
  palette.rows.assign(16, ByteVector(16, 0));
  ExpectColourNear(Convert(testing::EncodePng(palette)), 8, 8, 128, 128, 128, 2);
}

TEST_F(ConvertToJpegTest, JpegAndBmpSourcesAreAccepted) {
  const ByteVector png = testing::EncodePng(QrLikePng(48));
  Convert(png);
  // Held in memory because the next Convert writes these bytes to source_ and then replaces
  // target_.
  const ByteVector first = testing::ReadBytes(target_);
  const DecodedJpeg again = Convert(first);  // a JPEG in, a JPEG out
  ExpectColourNear(again, 8, 8, 255, 255, 255);
  ExpectColourNear(again, 24, 8, 0, 0, 0);

  // A 2 x 2 BMP, 24 bits, stored bottom-up: top row red, green; bottom row blue, white.
  ByteVector bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0,  0,
                    2,   0,   0,  0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0,  0, 16, 0,
                    0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0,  0};
  // Samples are stored blue, green, red, and each row is padded to a multiple of four bytes: 2 * 3
  // + 2 = 8. Two rows make 16 bytes, which with the 54 before them give the 70 in the file header.
  const ByteVector pixels = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
  bmp.insert(bmp.end(), pixels.begin(), pixels.end());
  testing::WriteBytes(source_, bmp);
  // Quality 100 brings the quantisation steps down to 1, so nearly all of the remaining loss is in
  // the shared chroma.
  ASSERT_EQ(ConvertToJpeg(source_, target_, JpegColour::kColour, 100, HuffmanTables::kOptimized, 0),
            kConvertDone);
  const DecodedJpeg small = testing::DecodeJpeg(testing::ReadBytes(target_));
  ASSERT_EQ(small.width, 2u);
  ASSERT_EQ(small.height, 2u);
  // 4:2:0 averages the colour of all four pixels; the luma still tells them apart.
  const auto luma = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = Pixel(small, x, y);
    // The weights are those JFIF uses for luma: pure red gives 0.299 * 255 = 76, green 150 and
    // blue 29.
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
  };
  EXPECT_NEAR(luma(0, 0), 76, 8);   // red
  EXPECT_NEAR(luma(1, 0), 150, 8);  // green
  EXPECT_NEAR(luma(0, 1), 29, 8);   // blue
  EXPECT_NEAR(luma(1, 1), 255, 8);  // white
}

// The source is an RGB picture, so the single component must come from the requested colour mode
// and not from the input.
TEST_F(ConvertToJpegTest, GrayscaleOutputHasOneComponent) {
  testing::WriteBytes(source_, testing::EncodePng(QrLikePng(32)));
  ASSERT_EQ(
      ConvertToJpeg(source_, target_, JpegColour::kGrayscale, 75, HuffmanTables::kOptimized, 0),
      kConvertDone);
  EXPECT_EQ(testing::DecodeJpeg(testing::ReadBytes(target_)).components, 1);
}

TEST_F(ConvertToJpegTest, WhatIsNotAPictureLeavesTheTargetAlone) {
  const ByteVector png = testing::EncodePng(QrLikePng(150));
  // Half a PNG still has a valid header, so the failure shows only while pixel rows are being
  // decoded. The target must therefore not be touched before the source has been read to its end.
  const ByteVector truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  const std::string html = "<html><body>500 Internal Server Error</body></html>";
  const ByteVector cases[] = {
      {},
      ByteVector(html.begin(), html.end()),
      truncated,
      ByteVector(png.begin(), png.begin() + 40),  // signature and part of the header
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00},             // a JPEG start and nothing else
      {'B', 'M', 1, 2, 3},
  };
  const ByteVector previous = {'o', 'l', 'd'};
  for (const ByteVector& source : cases) {
    // The old content is written anew for each case, so damage done by one source cannot show up
    // under the next.
    testing::WriteBytes(target_, previous);
    testing::WriteBytes(source_, source);
    EXPECT_EQ(
        ConvertToJpeg(source_, target_, JpegColour::kColour, 75, HuffmanTables::kOptimized, 0),
        kConvertNotPicture)
        << "source of " << source.size() << " bytes";
    EXPECT_EQ(testing::ReadBytes(target_), previous);
  }
}

// Found by fuzzing: a PNG whose first chunk after the header claims to be a text chunk of
// 1.1 GB made libpng allocate that much before it found the data missing.
TEST_F(ConvertToJpegTest, AClaimedGigabyteTextChunkIsRefusedWithoutAllocatingIt) {
  ByteVector png = testing::EncodePng(QrLikePng(150));
  // A PNG chunk starts with its length, high byte first, and its type. Only four bytes of data
  // follow here, where the length promises far more.
  const ByteVector claim = {0x44, 0x41, 0x54, 0x08, 't', 'E', 'X', 't', 'd', 'a', 't', 'a'};
  // The signature takes 8 bytes and IHDR 25: length, type, 13 bytes of data and checksum.
  png.insert(png.begin() + 33, claim.begin(), claim.end());  // after the signature and IHDR
  testing::WriteBytes(source_, png);
  const long growth_kb = test_support::AddressSpaceGrowthKb([&] {
    const int result =
        ConvertToJpeg(source_, target_, JpegColour::kColour, 75, HuffmanTables::kOptimized, 0);
    // Any other result leaves through _exit, and the check below reads a negative growth as that
    // case.
    if (result != kConvertNotPicture) _exit(3);
  });
  ASSERT_GE(growth_kb, 0) << "the conversion did not refuse the file";
  // The bound is 256 MiB: ample for ordinary allocations, yet well below the claimed size.
  EXPECT_LT(growth_kb, 256 * 1024) << "the address space grew by " << growth_kb << " kB";
  // No target existed before, so a refusal must not create one either.
  EXPECT_EQ(access(target_.c_str(), F_OK), -1);
}

TEST_F(ConvertToJpegTest, ArgumentsMissingSourceAndUnwritableTarget) {
  testing::WriteBytes(source_, testing::EncodePng(QrLikePng(16)));
  struct Case {
    std::string source, target;
    int quality, smoothing, expected;
  };
  // Quality is tried just outside 1 to 100 and smoothing just outside 0 to 100. The last row has a
  // valid source but no folder to write into, which must be reported as a failed write and not as
  // a bad argument.
  const Case cases[] = {
      {"", target_, 75, 0, kConvertBadArgument},
      {source_, "", 75, 0, kConvertBadArgument},
      {source_, target_, 0, 0, kConvertBadArgument},
      {source_, target_, 101, 0, kConvertBadArgument},
      {source_, target_, 75, -1, kConvertBadArgument},
      {source_, target_, 75, 101, kConvertBadArgument},
      {folder_.Path("missing.dat"), target_, 75, 0, kConvertNoSource},
      {source_, folder_.Path("no-such-folder/out.jpg"), 75, 0, kConvertWriteFailed},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertToJpeg(c.source, c.target, JpegColour::kColour, c.quality,
                            HuffmanTables::kOptimized, c.smoothing),
              c.expected)
        << c.source << " -> " << c.target << " q" << c.quality << " s" << c.smoothing;
  }
  // Has to come before the two conversions below, which succeed and create target_.
  EXPECT_EQ(folder_.FileCount(), 1u);  // only the source: nothing was written
  // The ends of the ranges are themselves valid: quality 1 with smoothing 100 here, quality 100
  // with smoothing 0 next.
  EXPECT_EQ(ConvertToJpeg(source_, target_, JpegColour::kColour, 1, HuffmanTables::kStandard, 100),
            kConvertDone);
  EXPECT_EQ(ConvertToJpeg(source_, target_, JpegColour::kColour, 100, HuffmanTables::kStandard, 0),
            kConvertDone);
}

TEST_F(ConvertToJpegTest, AWriteThatFailsPartWayLeavesNoBrokenJpeg) {
  PngPicture noise = testing::NewPng(150, 150, PNG_COLOR_TYPE_RGB, 8);
  // Noise compresses badly, which keeps the JPEG well above the size limit set in the child; a
  // flat picture might fit under it.
  noise.rows = MakeRows(150, 150, 3, [](uint32_t x, uint32_t y, uint8_t* p) {
    p[0] = static_cast<uint8_t>(x * 7919 + y * 104729), p[1] = static_cast<uint8_t>(x * y);
    p[2] = static_cast<uint8_t>((x ^ y) * 37);
  });
  testing::WriteBytes(source_, testing::EncodePng(noise));
  // The limit and the ignored signal apply to a whole process, and a lowered hard limit cannot be
  // raised again without privilege, so they are confined to a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may not grow beyond 1 KiB in the child; the JPEG is several times that.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    // A write past the limit normally raises SIGXFSZ, which ends the process. With the signal
    // ignored the write fails with an error instead, and ConvertToJpeg has to handle it.
    setrlimit(RLIMIT_FSIZE, &limit);
    // An exit status holds only 0 to 255, so the negative result code is negated here and turned
    // back by the parent. _exit leaves without running the fixture's destructors or the test
    // framework's reporting in the child.
    _exit(-ConvertToJpeg(source_, target_, JpegColour::kColour, 75, HuffmanTables::kOptimized, 0));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WEXITSTATUS means something only after a normal exit, not when a signal ended the child.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(-WEXITSTATUS(status), kConvertWriteFailed);
  // Counting the files also catches a temporary file left under another name, not just a partial
  // target.
  EXPECT_EQ(folder_.FileCount(), 1u);  // the source only
}

}  // namespace
}  // namespace qr
