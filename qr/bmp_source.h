// BMP input for the conversion: uncompressed 1, 4, 8, 16, 24 and 32-bit pictures (with or
// without bit-field masks), bottom-up or top-down. Run-length compressed BMPs are refused.
#pragma once

#include "qr/picture_source.h"
#include "qr/text_bytes.h"

namespace kestrune {

// The source keeps a pointer into file; file must outlive it.
OpenedPicture OpenBmpSource(const Bytes& file);

}  // namespace kestrune
