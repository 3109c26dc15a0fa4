// Converting a picture file (JPEG, BMP or PNG) into a baseline JFIF JPEG file.
#pragma once

#include "base/text_bytes.h"
#include "qr/jpeg_encoder.h"

namespace qr {

inline constexpr int kConvertDone = 1;
inline constexpr int kConvertBadArgument = -7;  // empty path, quality or smoothing out of range
inline constexpr int kConvertNoSource = -1;     // the source file does not exist
inline constexpr int kConvertNotPicture = -3;   // not decodable; the target was not touched
inline constexpr int kConvertWriteFailed = -4;  // decoded, but the JPEG file could not be written

// Source files larger than this are refused as not-a-picture before they are read.
inline constexpr size_t kMaxSourceBytes = size_t{256} << 20;

// Decoders are tried in the order JPEG, BMP, PNG; the first that recognises the file decides.
// The whole JPEG is made in memory first, so the target is created or replaced only once the
// picture has decoded completely.
int ConvertToJpeg(const base::Text& source, const base::Text& target, JpegColour colour,
                  int quality, HuffmanTables huffman, int smoothing);

}  // namespace qr
