// The sniffing entry point: formats outside the accepted set are refused even when they would
// decode, and the picture box's set has no PNG.
#include <gtest/gtest.h>
#include <png.h>

#include "codecs/decode_image.h"
#include "codecs_test_support.h"

namespace codecs {
namespace {

using codecs_test::Bytes;

Bytes OnePixelPng() {
  codecs_test::PngPicture p;
  p.width = p.height = 1;
  p.color_type = PNG_COLOR_TYPE_RGB;
  p.rows = {{1, 2, 3}};
  return codecs_test::EncodePng(p);
}

// The type byte at offset 2 is the sole difference between the files built here: 1 marks an icon,
// 2 a cursor.
Bytes OnePixelIcon(uint8_t type) {
  // Height 2 stands for one picture row, since an icon's header counts the colour rows and the
  // mask rows together.
  Bytes entry = codecs_test::InfoHeader(1, 2, 24);
  // Blue 3, green 2, red 1 and a padding byte fill the four-byte row; the zero mask bits leave the
  // pixel opaque, so it decodes to 0xFF010203.
  entry.insert(entry.end(), {3, 2, 1, 0, 0, 0, 0, 0});  // one pixel row, one mask row
  Bytes file = {0, 0, type, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  codecs_test::PutU32(file, static_cast<uint32_t>(entry.size()));
  // The picture starts at byte 22, behind the 6-byte file header and the 16-byte directory entry.
  codecs_test::PutU32(file, 22);
  file.insert(file.end(), entry.begin(), entry.end());
  return file;
}

TEST(DecodeImageTest, DecodesOnlyAcceptedFormats) {
  const Bytes png = OnePixelPng();
  const auto loaded = DecodeImage(png, kImageLoaderFormats);
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded->frames.at(0).argb, std::vector<uint32_t>{0xFF010203});
  EXPECT_FALSE(DecodeImage(png, kOlePictureFormats)) << "an OLE picture is never PNG";
  // An empty set accepts nothing, even bytes that decoded above.
  EXPECT_FALSE(DecodeImage(png, {}));
}

TEST(DecodeImageTest, IconAndCursorAreSeparateFormats) {
  const Bytes icon = OnePixelIcon(1);
  const Bytes cursor = OnePixelIcon(2);
  EXPECT_TRUE(DecodeImage(icon, {Format::kIcon}));
  EXPECT_FALSE(DecodeImage(cursor, {Format::kIcon}));
  const auto shown = DecodeImage(cursor, kOlePictureFormats);
  ASSERT_TRUE(shown) << shown.error;
  EXPECT_EQ(shown->frames.at(0).argb, std::vector<uint32_t>{0xFF010203});
}

TEST(DecodeImageTest, UnknownOrBrokenBytesGiveNoPicture) {
  const FormatSet everything = kOlePictureFormats.With(Format::kPng);
  EXPECT_FALSE(DecodeImage({}, everything));
  EXPECT_FALSE(DecodeImage(Bytes{'h', 'e', 'l', 'l', 'o'}, everything));
  EXPECT_FALSE(DecodeImage(Bytes{0xFF, 0xD8, 0xFF, 0xD9}, everything)) << "JPEG with no image";
  // The unknown format cannot become a member even when named, so a set cannot be made to accept
  // unrecognised bytes.
  EXPECT_FALSE(FormatSet{Format::kUnknown}.Contains(Format::kUnknown));
}

// A refusal says why, in words that name the format and the fault.
TEST(DecodeImageTest, ARefusalSaysWhy) {
  const FormatSet everything = kOlePictureFormats.With(Format::kPng);
  const Bytes png = OnePixelPng();
  struct Case {
    Bytes bytes;
    FormatSet accepted;
    Limits limits;
    const char* reason;
  };
  // Twenty bytes of PNG hold the signature (8), the chunk's length and type (8) and the width (4),
  // so the cut falls inside the header chunk. The last icon is well formed: its single pixel
  // already exceeds a limit of 0.
  const Case cases[] = {
      {{}, everything, {}, "no known picture format"},
      {png, kOlePictureFormats, {}, "a picture format not accepted here"},
      {Bytes(png.begin(), png.begin() + 20), everything, {}, "PNG: the header is broken"},
      {Bytes{0xFF, 0xD8, 0xFF, 0xD9}, everything, {}, "JPEG: the header cannot be read"},
      {OnePixelIcon(1), everything, Limits{.max_pixels = 0}, "outside the picture limits"},
  };
  for (const Case& c : cases) {
    const auto decoded = DecodeImage(c.bytes, c.accepted, c.limits);
    ASSERT_FALSE(decoded) << c.reason;
    // Looks for a part of the message, so a decoder may add detail around the reason.
    EXPECT_NE(decoded.error.find(c.reason), std::string::npos)
        << "expected \"" << c.reason << "\" in \"" << decoded.error << "\"";
  }
}

}  // namespace
}  // namespace codecs
