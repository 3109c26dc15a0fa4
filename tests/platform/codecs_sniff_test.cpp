// Format recognition by the first bytes, including near misses that must stay unknown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/sniff_format.h"

namespace codecs {
namespace {

// One row of the table: a file's opening bytes and the format they must be taken for. Unknown is
// an ordinary expected value here, so near misses run through the same check as real signatures.
struct SniffCase {
  std::string name;
  // The length matters as much as the content, since rows cut short check that the sniffer does
  // not judge by bytes it was not given.
  std::vector<uint8_t> bytes;
  Format expected;
  friend void PrintTo(const SniffCase& c, std::ostream* os) { *os << c.name; }
};

class SniffFormatTest : public testing::TestWithParam<SniffCase> {};

TEST_P(SniffFormatTest, RecognisesByFirstBytes) {
  EXPECT_EQ(SniffFormat(GetParam().bytes), GetParam().expected);
}

// Most signatures sit beside near misses that differ by a byte or a missing end. Icon and cursor
// counts are little-endian and must not be zero: count bytes 0, 1 mean 256, so a sniffer reading
// only the low byte would wrongly refuse that icon. PCX depends on fields together: one bit per
// pixel is accepted with version 3 but not 5, while eight bits pass with versions 0 and 5. When
// adding a format, add its shortest valid prefix and the same prefix one byte short.
INSTANTIATE_TEST_SUITE_P(
    Signatures, SniffFormatTest,
    testing::Values(
        SniffCase{"Png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0}, Format::kPng},
        SniffCase{"PngMissingLastByte", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, Format::kUnknown},
        SniffCase{
            "PngDamagedLineEnd", {0x89, 'P', 'N', 'G', '\n', '\n', 0x1A, '\n'}, Format::kUnknown},
        SniffCase{"Jpeg", {0xFF, 0xD8}, Format::kJpeg},
        SniffCase{"JpegOneByte", {0xFF}, Format::kUnknown},
        SniffCase{"Bmp", {'B', 'M'}, Format::kBmp},
        SniffCase{"BmpLowerCase", {'b', 'm', 0, 0}, Format::kUnknown},
        SniffCase{"Icon", {0, 0, 1, 0, 1, 0}, Format::kIcon},
        SniffCase{"IconCountInHighByte", {0, 0, 1, 0, 0, 1}, Format::kIcon},
        SniffCase{"IconCountZero", {0, 0, 1, 0, 0, 0}, Format::kUnknown},
        SniffCase{"IconWithoutCount", {0, 0, 1, 0, 1}, Format::kUnknown},
        SniffCase{"Cursor", {0, 0, 2, 0, 3, 0}, Format::kCursor},
        SniffCase{"CursorCountZero", {0, 0, 2, 0, 0, 0}, Format::kUnknown},
        SniffCase{"ResourceTypeThree", {0, 0, 3, 0, 1, 0}, Format::kUnknown},
        SniffCase{"Gif87a", {'G', 'I', 'F', '8', '7', 'a'}, Format::kGif},
        SniffCase{"Gif89a", {'G', 'I', 'F', '8', '9', 'a', 1}, Format::kGif},
        SniffCase{"Gif88a", {'G', 'I', 'F', '8', '8', 'a'}, Format::kUnknown},
        SniffCase{"GifCut", {'G', 'I', 'F', '8', '9'}, Format::kUnknown},
        SniffCase{"PcxVersion5", {0x0A, 5, 1, 8}, Format::kPcx},
        SniffCase{"PcxVersion0", {0x0A, 0, 1, 8}, Format::kPcx},
        SniffCase{"PcxVersion6", {0x0A, 6, 1, 8}, Format::kUnknown},
        SniffCase{"PcxMonochromeVersion3", {0x0A, 3, 1, 1}, Format::kPcx},
        SniffCase{"PcxMonochromeVersion5", {0x0A, 5, 1, 1}, Format::kUnknown},
        SniffCase{"PcxUncompressed", {0x0A, 5, 0, 8}, Format::kUnknown},
        SniffCase{"PcxFourBits", {0x0A, 5, 1, 4}, Format::kUnknown},
        SniffCase{"PcxCut", {0x0A, 5, 1}, Format::kUnknown},
        SniffCase{"Empty", {}, Format::kUnknown},
        SniffCase{"Text", {'h', 'e', 'l', 'l', 'o'}, Format::kUnknown}),
    [](const testing::TestParamInfo<SniffCase>& info) { return info.param.name; });

}  // namespace
}  // namespace codecs
