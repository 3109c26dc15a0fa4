// Decoding a picture held in memory into a GDI+ image with frame 0 of its time dimension active.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win32/gdiplus.h"

namespace skin {

// nullptr when the bytes are no picture GDI+ decodes. The caller owns the image; it stays
// drawable after the bytes and the stream under it are gone.
GpImage* LoadImageFromBytes(std::span<const uint8_t> bytes);

}  // namespace skin
