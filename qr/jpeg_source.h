// JPEG input for the conversion: grayscale or colour JPEGs become 8-bit RGB rows; other
// component counts (CMYK) are not taken and go on to the next decoder.
#pragma once

#include "base/text_bytes.h"
#include "qr/picture_source.h"

namespace qr {

// The source keeps a pointer into file; file must outlive it.
OpenedPicture OpenJpegSource(const base::Bytes& file);

}  // namespace qr
