// The embedded splash frames as the program uses them: their stored form, whole PNG files that
// decode, the committed files in timer order, and nothing for a frame number outside the set.
#include "splash/splash_frames.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/address_space_growth.h"

namespace {

// The tests walk the frames from 1 to kFrameCount, except the last, which asks for numbers beyond
// both ends. StoredFrame gives the raw constant and FramePng the PNG within it. SplitChunks checks
// the container byte by byte with zlib's CRC, DecodeRgba lets libpng turn the same bytes into
// pixels, and ReadFile loads the committed file for comparison. ASSERT stands where later lines
// index or rely on the checked value, EXPECT where the loop can usefully go on.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kSize = 450;

// Needs four readable bytes. The top byte is widened before its shift, because 0x80 or more moved
// up 24 places does not fit the int it would promote to. Bytes 01 00 00 00 give 1.
uint32_t ReadLittleEndian32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// PNG stores its integers with the high byte first: 00 00 01 C2 gives 450.
uint32_t ReadBigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The type is copied, but the data is a view into the PNG and is valid only as long as those bytes
// are.
struct Chunk {
  std::string type;
  std::span<const uint8_t> data;
};

// Splits a PNG file into its chunks, checking each length and CRC. Returns false (with a
// message) if the bytes after the signature are not a clean sequence of chunks.
bool SplitChunks(std::span<const uint8_t> png, std::vector<Chunk>* chunks, std::string* problem) {
  // The signature is skipped, not compared. Input with nothing after it gives no chunks and still
  // returns true, so the caller checks the count.
  size_t at = sizeof kPngSignature;
  while (at < png.size()) {
    // Besides its data a chunk takes 12 bytes: length, type and CRC, 4 each. This check also keeps
    // the subtraction in the next one from wrapping below zero. The comma expression stores the
    // message and returns false.
    if (png.size() - at < 12) return *problem = "truncated chunk header", false;
    const uint32_t length = ReadBigEndian32(&png[at]);
    if (length > png.size() - at - 12) return *problem = "chunk runs past the end", false;
    const uint8_t* type = &png[at + 4];
    const uint32_t crc = ReadBigEndian32(&png[at + 8 + length]);
    // The CRC covers the type and the data but not the length field, hence length + 4 bytes
    // starting at the type.
    if (crc32(crc32(0, nullptr, 0), type, length + 4) != crc) return *problem = "bad CRC", false;
    chunks->push_back({std::string(type, type + 4), png.subspan(at + 8, length)});
    at += 12 + length;
  }
  return true;
}

// Width and height stay 0 when decoding fails, so the caller's size check reports the failure.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Decodes with libpng's simplified reader into 8-bit straight RGBA.
Decoded DecodeRgba(std::span<const uint8_t> png) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  Decoded out;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return out;
  // The format must be set before PNG_IMAGE_SIZE, which derives the buffer size from it: 450 x 450
  // x 4 = 810000 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return out;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return out;
}

// A file that cannot be opened gives an empty vector and no error, so callers must notice the
// emptiness themselves.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(SplashFrames, StoredFormIsCountOneThenByteCountThenPng) {
  for (int k = 1; k <= splash::kFrameCount; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const splash::StoredBytes stored = splash::StoredFrame(k);
    ASSERT_NE(stored.data, nullptr);
    // The 8 bytes are the two leading fields. The signature comparison below reads 8 more without
    // checking the end, so they must exist.
    ASSERT_GT(stored.size, 8u + sizeof kPngSignature);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stored.data) % 4, 0u) << "32-bit fields aligned";
    EXPECT_EQ(ReadLittleEndian32(stored.data), 1u) << "dimension count";
    EXPECT_EQ(ReadLittleEndian32(stored.data + 4), stored.size - 8) << "byte count";
    const std::span<const uint8_t> png = splash::FramePng(k);
    EXPECT_EQ(png.data(), stored.data + 8) << "a view into the constant, not a copy";
    EXPECT_EQ(png.size(), stored.size - 8);
    EXPECT_TRUE(std::equal(std::begin(kPngSignature), std::end(kPngSignature), png.begin()));
  }
}

// 450 x 450, 8-bit RGBA, not interlaced; IHDR, one to three IDAT, IEND and nothing else, so
// that no gamma, colour profile or palette can change what is drawn.
TEST(SplashFrames, EachIsAWholePngOfCleanChunksInTheFrameFormat) {
  // Pins the size of the set; the loops alone would also pass on a shorter one.
  ASSERT_EQ(splash::kFrameCount, 35);
  for (int k = 1; k <= splash::kFrameCount; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    std::vector<Chunk> chunks;
    std::string problem;
    ASSERT_TRUE(SplitChunks(splash::FramePng(k), &chunks, &problem)) << problem;
    // IHDR, one IDAT and IEND are the least possible. It also keeps size() - 2 below from
    // wrapping.
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    for (size_t i = 1; i + 1 < chunks.size(); ++i)
      EXPECT_EQ(chunks[i].type, "IDAT") << "chunk " << i;
    EXPECT_LE(chunks.size() - 2, 3u) << "IDAT chunks";
    const std::span<const uint8_t> header = chunks.front().data;
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(ReadBigEndian32(&header[0]), uint32_t{kSize}) << "width";
    EXPECT_EQ(ReadBigEndian32(&header[4]), uint32_t{kSize}) << "height";
    const std::vector<int> depth_type_methods(header.begin() + 8, header.end());
    // Colour type 6 is RGB with alpha. These are bytes 8 to 12 of the header, after width and
    // height.
    EXPECT_EQ(depth_type_methods, (std::vector<int>{8, 6, 0, 0, 0}))
        << "bit depth, colour type, compression, filter, interlace";
  }
}

TEST(SplashFrames, EachDecodesToAVisiblePictureThatMovesTheAnimationOn) {
  // Empty at first, so frame 1 differs from it by size alone; later frames are compared with their
  // direct predecessor.
  std::vector<uint8_t> previous;
  for (int k = 1; k <= splash::kFrameCount; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const Decoded decoded = DecodeRgba(splash::FramePng(k));
    ASSERT_EQ(decoded.width, kSize);
    ASSERT_EQ(decoded.height, kSize);
    int max_alpha = 0;
    size_t transparent = 0;
    // Alpha is the fourth byte of each pixel, at index 3, 7, 11 and so on.
    for (size_t i = 3; i < decoded.rgba.size(); i += 4) {
      max_alpha = std::max<int>(max_alpha, decoded.rgba[i]);
      transparent += decoded.rgba[i] == 0;
    }
    EXPECT_GT(max_alpha, 0) << "something to see";
    EXPECT_LT(max_alpha, 255) << "no pixel is fully opaque: the desktop shows through the glow";
    // Of 202500 pixels, between 131625 and 192375 must be fully transparent.
    const double share = static_cast<double>(transparent) / (kSize * kSize);
    EXPECT_GE(share, 0.65) << "fully transparent share";
    EXPECT_LE(share, 0.95) << "fully transparent share";
    EXPECT_NE(decoded.rgba, previous) << "each frame moves the animation on";
    previous = decoded.rgba;
  }
}

TEST(SplashFrames, EmbeddedBytesAreTheCommittedFilesInOrder) {
  for (int k = 1; k <= splash::kFrameCount; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%02d.png", k);
    const std::vector<uint8_t> file = ReadFile(std::string(KESTRUNE_FRAMES_DIR) + name);
    const std::span<const uint8_t> embedded = splash::FramePng(k);
    // The four-iterator std::equal compares lengths too. A missing file reads as empty and fails
    // here.
    EXPECT_TRUE(!file.empty() &&
                std::equal(file.begin(), file.end(), embedded.begin(), embedded.end()))
        << name;
  }
}

// Released pages leave the process's resident memory, and read back unchanged from the program
// file when a frame is read again.
TEST(SplashFrames, ReleasedFramesLeaveResidentMemoryAndReadBackUnchanged) {
  uint64_t sum = 0;
  size_t total = 0;
  for (int k = 1; k <= splash::kFrameCount; ++k) {
    for (uint8_t byte : splash::FramePng(k)) sum += byte;  // every page resident
    total += splash::FramePng(k).size();
  }
  const long before = test_support::SelfStatusKb("VmRSS");
  splash::ReleaseFramePages();
  // The total is in bytes and VmRSS in kB. Only half the frames' size must go: for 10 MiB of
  // frames, a drop of more than 5120 kB. The rest is slack for other changes in the process.
  EXPECT_LT(test_support::SelfStatusKb("VmRSS"), before - static_cast<long>(total / 1024 / 2));

  for (int k = 1; k <= splash::kFrameCount; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%02d.png", k);
    const std::vector<uint8_t> file = ReadFile(std::string(KESTRUNE_FRAMES_DIR) + name);
    const std::span<const uint8_t> embedded = splash::FramePng(k);
    EXPECT_TRUE(std::equal(file.begin(), file.end(), embedded.begin(), embedded.end())) << name;
    // Takes off what the first loop added, so unchanged bytes bring the sum back to 0. Using the
    // sum also keeps the first loop's reads from being dropped as useless.
    for (uint8_t byte : embedded) sum -= byte;
  }
  EXPECT_EQ(sum, 0u);
}

TEST(SplashFrames, IndexOutsideTheSetGivesEmptyBytes) {
  // Both direct neighbours of the valid range, then the extremes, where index arithmetic done
  // before the range check would overflow.
  for (int k : {0, -1, splash::kFrameCount + 1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE("k = " + std::to_string(k));
    EXPECT_EQ(splash::StoredFrame(k).data, nullptr);
    EXPECT_EQ(splash::StoredFrame(k).size, 0u);
    EXPECT_TRUE(splash::FramePng(k).empty());
  }
}

}  // namespace
