// Bad input for every decoder: empty, cut short, garbage behind a valid signature, and headers
// that claim pictures far beyond the limits. Each gives "no picture" and allocates nothing big.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>

#include "codecs/decode_bmp.h"
#include "codecs/decode_gif.h"
#include "codecs/decode_icon.h"
#include "codecs/decode_image.h"
#include "codecs/decode_jpeg.h"
#include "codecs/decode_pcx.h"
#include "codecs/decode_png.h"
#include "codecs_test_support.h"
#include "tests/address_space_growth.h"

namespace codecs {
namespace {

using codecs_test::Bytes;

// Noise does not compress, so most of each sample file is pixel data and cuts land inside it.
Bytes Noise(size_t count, uint32_t seed) {
  Bytes out(count);
  for (uint8_t& b : out) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  return out;
}

constexpr int kSide = 48;

Bytes SamplePng() {
  codecs_test::PngPicture p;
  p.width = p.height = kSide;
  p.color_type = PNG_COLOR_TYPE_RGB;
  for (int y = 0; y < kSide; ++y) p.rows.push_back(Noise(kSide * 3, y + 1));
  return codecs_test::EncodePng(p);
}

Bytes SampleJpeg() {
  return codecs_test::EncodeJpeg(kSide, kSide, 3, Noise(kSide * kSide * 3, 7), 90);
}

Bytes SampleGif() {
  codecs_test::GifFrame frame{
      0, 0, kSide, kSide, false, DISPOSE_DO_NOT, 0, -1, Noise(kSide * kSide, 3)};
  for (uint8_t& i : frame.indices) i &= 0x0F;
  return codecs_test::EncodeGif(kSide, kSide, Noise(16 * 3, 5), {frame});
}

Bytes SampleBmp() {
  return codecs_test::BmpFile(codecs_test::InfoHeader(kSide, kSide, 24),
                              Noise(kSide * kSide * 3, 9));
}

Bytes SampleIcon() {
  Bytes entry = codecs_test::InfoHeader(kSide, 2 * kSide, 24);
  const Bytes bits = Noise(kSide * kSide * 3 + 8 * kSide, 11);
  entry.insert(entry.end(), bits.begin(), bits.end());
  Bytes file = {0, 0, 1, 0, 1, 0, kSide, kSide, 0, 0, 1, 0, 24, 0};
  codecs_test::PutU32(file, static_cast<uint32_t>(entry.size()));
  codecs_test::PutU32(file, 22);
  file.insert(file.end(), entry.begin(), entry.end());
  return file;
}

Bytes SamplePcx() {
  Bytes file(128, 0);
  file[0] = 0x0A;
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  file[8] = file[10] = kSide - 1;
  file[65] = 3;
  file[66] = kSide;
  for (uint8_t b : Noise(kSide * kSide * 3, 13)) {
    if (b >= 0xC0) file.push_back(0xC1);  // a run of one for values that look like run counts
    file.push_back(b);
  }
  return file;
}

using DecodeFunction = base::Result<DecodedImage> (*)(std::span<const uint8_t>, const Limits&);

struct FormatCase {
  std::string name;
  std::function<Bytes()> sample;
  DecodeFunction decode_with_limits;
  size_t signature_size;
  base::Result<DecodedImage> decode(std::span<const uint8_t> bytes) const {
    return decode_with_limits(bytes, Limits{});
  }
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class HostileInputTest : public testing::TestWithParam<FormatCase> {};

TEST_P(HostileInputTest, SampleDecodesWhole) {
  const auto image = GetParam().decode(GetParam().sample());
  ASSERT_TRUE(image) << image.error;
  EXPECT_EQ(image->width, kSide);
  EXPECT_EQ(image->height, kSide);
}

TEST_P(HostileInputTest, SizeBeyondLimitsGivesNoPicture) {
  const Bytes sample = GetParam().sample();
  EXPECT_FALSE(GetParam().decode_with_limits(sample, Limits{.max_width = kSide - 1}));
  EXPECT_FALSE(GetParam().decode_with_limits(sample, Limits{.max_height = kSide - 1}));
  EXPECT_FALSE(GetParam().decode_with_limits(sample, Limits{.max_pixels = kSide * kSide - 1}));
}

TEST_P(HostileInputTest, EmptyAndCutInputGiveNoPicture) {
  const Bytes whole = GetParam().sample();
  EXPECT_FALSE(GetParam().decode({})) << "empty";
  for (size_t cut : {size_t{1}, GetParam().signature_size, whole.size() / 10, whole.size() / 2,
                     whole.size() * 9 / 10}) {
    EXPECT_FALSE(GetParam().decode(std::span(whole).first(cut))) << "cut at " << cut;
  }
}

TEST_P(HostileInputTest, GarbageBehindSignatureGivesNoPicture) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    Bytes garbage = GetParam().sample();
    garbage.resize(GetParam().signature_size);
    const Bytes noise = Noise(4000, seed);
    garbage.insert(garbage.end(), noise.begin(), noise.end());
    EXPECT_FALSE(GetParam().decode(garbage)) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileInputTest,
                         testing::Values(FormatCase{"Png", SamplePng, DecodePng, 8},
                                         FormatCase{"Jpeg", SampleJpeg, DecodeJpeg, 2},
                                         FormatCase{"Gif", SampleGif, DecodeGif, 6},
                                         FormatCase{"Bmp", SampleBmp, DecodeBmp, 2},
                                         FormatCase{"Icon", SampleIcon, DecodeIcon, 6},
                                         FormatCase{"Pcx", SamplePcx, DecodePcx, 4}),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                           return info.param.name;
                         });

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (uint8_t b : bytes) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutU32Be(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Headers patched to claim a huge picture over data for a small one. Had a decoder allocated
// first and checked later, it would ask for 40 GB (or 16 GB for the 16-bit formats).
Bytes HugePng() {
  Bytes png = SamplePng();
  PutU32Be(&png[16], 100000);
  PutU32Be(&png[20], 100000);
  PutU32Be(&png[29], Crc32(std::span(png).subspan(12, 17)));
  return png;
}

Bytes HugeJpeg() {
  Bytes jpeg = SampleJpeg();
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      std::fill_n(&jpeg[i + 5], 4, 0xFF);  // height and width 65535
      break;
    }
  }
  return jpeg;
}

Bytes HugeGif() {
  Bytes gif = SampleGif();
  std::fill_n(&gif[6], 4, 0xFF);
  return gif;
}

Bytes HugeBmp() {
  return codecs_test::BmpFile(codecs_test::InfoHeader(100000, 100000, 24), Noise(1000, 1));
}

Bytes HugeIcon() {
  Bytes icon = SampleIcon();
  codecs_test::Bytes header = codecs_test::InfoHeader(100000, 200000, 24);
  std::copy(header.begin(), header.end(), icon.begin() + 22);
  return icon;
}

Bytes HugePcx() {
  Bytes pcx = SamplePcx();
  std::fill_n(&pcx[8], 4, 0xFE);  // 65535 x 65535
  pcx[66] = 0xFF;
  pcx[67] = 0xFF;
  return pcx;
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(HostileHeaderTest, HugeClaimedSizesAreRefusedBeforeAllocating) {
  const long before = PeakResidentKb();
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"png", HugePng()}, {"jpeg", HugeJpeg()}, {"gif", HugeGif()},
      {"bmp", HugeBmp()}, {"icon", HugeIcon()}, {"pcx", HugePcx()}};
  for (const auto& [name, bytes] : files) {
    EXPECT_FALSE(DecodeImage(bytes, kImageLoaderFormats.With(Format::kPcx))) << name;
  }
  EXPECT_LT(PeakResidentKb() - before, 64 * 1024) << "peak memory grew by more than 64 MB";
}

// Found by fuzzing: a PNG whose first chunk after the header claims to be a text chunk of
// 1.1 GB made libpng allocate that much before it found the data missing. The picture box and
// the skin library's image loading both decode through here.
TEST(HostileHeaderTest, AClaimedGigabyteTextChunkIsRefusedWithoutAllocatingIt) {
  Bytes png = SamplePng();
  const Bytes claim = {0x44, 0x41, 0x54, 0x08, 't', 'E', 'X', 't', 'd', 'a', 't', 'a'};
  png.insert(png.begin() + 33, claim.begin(), claim.end());  // after the signature and IHDR
  const long growth_kb = test_support::AddressSpaceGrowthKb([&] {
    if (DecodeImage(png, kImageLoaderFormats)) _exit(3);
  });
  ASSERT_GE(growth_kb, 0) << "the decoder did not refuse the file";
  EXPECT_LT(growth_kb, 256 * 1024) << "the address space grew by " << growth_kb << " kB";
}

}  // namespace
}  // namespace codecs
