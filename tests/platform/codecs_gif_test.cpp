// GIF decoding: every frame is the whole screen after compositing, so transparency shows the
// frames below and disposal methods clear or restore what the previous frame drew.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include "codecs/decode_gif.h"
#include "codecs_test_support.h"
#include "tests/support/colours.h"

namespace codecs {
namespace {

using codecs_test::Bytes;
using codecs_test::EncodeGif;
using codecs_test::GifFrame;
using codecs_test::PixelAt;

using namespace test_support::colours;
// Index:                               0 red      1 green    2 blue     3 white
const std::vector<uint8_t> kPalette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};

std::vector<uint32_t> Frame(const DecodedImage& image, size_t frame) {
  return image.frames.at(frame).argb;
}

// Frame 0 covers the 4x2 screen in red with a transparent corner; frame 1 draws blue over the
// right half, with one transparent pixel through which frame 0 shows.
Bytes TwoFrameAnimation() {
  GifFrame first{0, 0, 4, 2, false, DISPOSE_DO_NOT, 10, 3, {3, 0, 0, 0, 0, 0, 0, 0}};
  GifFrame second{2, 0, 2, 2, false, DISPOSE_DO_NOT, 25, 1, {2, 2, 2, 1}};
  return EncodeGif(4, 2, kPalette, {first, second});
}

TEST(GifDecodeTest, CompositesFramesWithTransparencyAndDelays) {
  const auto image = DecodeGif(TwoFrameAnimation());
  ASSERT_TRUE(image) << image.error;
  ASSERT_EQ(image->width, 4);
  ASSERT_EQ(image->height, 2);
  ASSERT_EQ(image->frames.size(), 2u);
  EXPECT_EQ(image->frames[0].delay_ms, 100);
  EXPECT_EQ(image->frames[1].delay_ms, 250);
  EXPECT_EQ(Frame(*image, 0),
            (std::vector<uint32_t>{kClear, kRed, kRed, kRed, kRed, kRed, kRed, kRed}));
  EXPECT_EQ(Frame(*image, 1),
            (std::vector<uint32_t>{kClear, kRed, kBlue, kBlue, kRed, kRed, kBlue, kRed}));
}

TEST(GifDecodeTest, DisposalRestoresPreviousOrClearsToTransparent) {
  const std::vector<GifFrame> frames = {
      {0, 0, 2, 1, false, DISPOSE_DO_NOT, 0, -1, {0, 0}},    // red everywhere
      {0, 0, 1, 1, false, DISPOSE_PREVIOUS, 0, -1, {2}},     // blue, undone afterwards
      {1, 0, 1, 1, false, DISPOSE_BACKGROUND, 0, -1, {1}},   // green, cleared afterwards
      {0, 0, 1, 1, false, DISPOSAL_UNSPECIFIED, 0, 0, {0}},  // fully transparent frame
  };
  const auto image = DecodeGif(EncodeGif(2, 1, kPalette, frames));
  ASSERT_TRUE(image) << image.error;
  ASSERT_EQ(image->frames.size(), 4u);
  EXPECT_EQ(Frame(*image, 0), (std::vector<uint32_t>{kRed, kRed}));
  EXPECT_EQ(Frame(*image, 1), (std::vector<uint32_t>{kBlue, kRed}));
  EXPECT_EQ(Frame(*image, 2), (std::vector<uint32_t>{kRed, kGreen}));
  EXPECT_EQ(Frame(*image, 3), (std::vector<uint32_t>{kRed, kClear}));
}

// Interlaced lines arrive in four passes (rows 0, 8; 4; 2, 6; odd rows); the writer stores
// them in the order given, so the test hands them over in pass order.
TEST(GifDecodeTest, InterlacedFramePutsRowsInPlace) {
  constexpr int kHeight = 10;
  const std::vector<int> pass_order = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  GifFrame frame{0, 0, 1, kHeight, true, DISPOSE_DO_NOT, 0, -1, {}};
  for (int row : pass_order) frame.indices.push_back(static_cast<uint8_t>(row % 4));
  const auto image = DecodeGif(EncodeGif(1, kHeight, kPalette, {frame}));
  ASSERT_TRUE(image) << image.error;
  const uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
  for (int y = 0; y < kHeight; ++y) EXPECT_EQ(PixelAt(*image, 0, y), colours[y % 4]) << "row " << y;
}

TEST(GifDecodeTest, FramesBeyondLimitsAreLeftOut) {
  const Bytes gif = TwoFrameAnimation();
  const auto one_frame = DecodeGif(gif, Limits{.max_frames = 1});
  ASSERT_TRUE(one_frame) << one_frame.error;
  EXPECT_EQ(one_frame->frames.size(), 1u);
  const auto by_total = DecodeGif(gif, Limits{.max_total_pixels = 8});
  ASSERT_TRUE(by_total) << by_total.error;
  EXPECT_EQ(by_total->frames.size(), 1u);
  EXPECT_FALSE(DecodeGif(gif, Limits{.max_width = 3}));
}

// An animation cut inside its second frame keeps the complete first frame; cut inside the
// first frame there is no picture.
TEST(GifDecodeTest, CutAnimationKeepsOnlyCompleteFrames) {
  const Bytes whole = TwoFrameAnimation();
  const Bytes one_frame_gif = EncodeGif(
      4, 2, kPalette, {{0, 0, 4, 2, false, DISPOSE_DO_NOT, 10, 3, {3, 0, 0, 0, 0, 0, 0, 0}}});
  // The one-frame file ends with the trailer byte; the two-frame file shares that prefix.
  const size_t first_frame_end = one_frame_gif.size() - 1;
  ASSERT_LT(first_frame_end + 20, whole.size() - 1);
  const auto cut_in_second = DecodeGif(std::span(whole).first(first_frame_end + 20));
  ASSERT_TRUE(cut_in_second) << cut_in_second.error;
  EXPECT_EQ(cut_in_second->frames.size(), 1u);
  EXPECT_FALSE(DecodeGif(std::span(whole).first(first_frame_end - 3)));
}

}  // namespace
}  // namespace codecs
