// Helpers of the codec tests: the shared encoders (tests/support) under this folder's names,
// reading fixtures and comparing pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codecs/decoded_image.h"
#include "tests/support/picture_encoders.h"

namespace codecs_test {

using test_support::BmpFile;
using test_support::Bytes;
using test_support::EncodeGif;
using test_support::EncodeJpeg;
using test_support::EncodePng;
using test_support::GifFrame;
using test_support::InfoHeader;
using test_support::PngPicture;
using test_support::PutU16;
using test_support::PutU32;

// A file of tests/platform/data/codecs/.
Bytes ReadFixture(const std::string& name);

// The pixel at (x, y) of frame `frame`.
uint32_t PixelAt(const codecs::DecodedImage& image, int x, int y, size_t frame = 0);

// True when every channel of a and b differs by at most `tolerance`.
bool NearlyEqual(uint32_t a, uint32_t b, int tolerance);

}  // namespace codecs_test
