// BMP input for the conversion: whatever the platform's BMP decoder takes (1, 4, 8, 16, 24 and
// 32-bit pictures, bit-field masks, RLE8 and RLE4, bottom-up or top-down).
#pragma once

#include "base/text_bytes.h"
#include "qr/picture_source.h"

namespace qr {

// The source holds the decoded picture.
OpenedPicture OpenBmpSource(const base::Bytes& file);

}  // namespace qr
