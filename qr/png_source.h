// PNG decoding for the JPEG conversion: every colour type and bit depth comes out as 8-bit RGB,
// alpha and transparency dropped without blending, gamma corrected only where it matters.
#pragma once

#include "base/text_bytes.h"
#include "qr/picture_source.h"

namespace qr {

// The source keeps a pointer into file; file must outlive it.
OpenedPicture OpenPngSource(const base::Bytes& file);

// The correction table for a non-palette picture whose file gamma is file_gamma, shown on a
// display of gamma 2.2; identity when the two nearly cancel (|2.2 * file_gamma - 1| <= 0.05).
struct GammaTable {
  bool identity = true;
  uint8_t map[256] = {};
};
GammaTable MakeGammaTable(double file_gamma);

}  // namespace qr
