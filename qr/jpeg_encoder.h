// Encoding a picture source as a baseline JFIF JPEG in memory, with libjpeg's defaults plus the
// caller's quality, Huffman optimisation and smoothing.
#pragma once

#include <cstdlib>
#include <memory>

#include "base/owned.h"
#include "qr/picture_source.h"

namespace qr {

enum class JpegColour { kColour, kGrayscale };
enum class HuffmanTables { kStandard, kOptimized };

struct JpegSettings {
  JpegColour colour = JpegColour::kColour;
  int quality = 75;  // 1..100
  HuffmanTables huffman = HuffmanTables::kOptimized;
  int smoothing = 0;  // 0..100
};

struct EncodedJpeg {
  base::Owned<unsigned char, free> data;
  size_t size = 0;
};

// A source row that fails to decode and a failing encoder are told apart, because the first
// means the input was not a picture and the second that the output could not be made.
enum class EncodeStatus { kDone, kSourceBroken, kEncoderFailed };

EncodeStatus EncodeJpeg(PictureSource& source, const JpegSettings& settings, EncodedJpeg* out);

}  // namespace qr
