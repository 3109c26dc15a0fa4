// Turns a composed frame into the bytes of its PNG file: straight alpha, alpha capped below
// full opacity, faint dust cleared, and only the IHDR, IDAT and IEND chunks.
#pragma once

#include <cstdint>
#include <vector>

#include "float_picture.h"

namespace frames {

// No pixel of a frame is fully opaque; the brightest light reaches this alpha.
constexpr uint8_t kMaxAlpha = 248;
// Alpha below this is cleared to full transparency, so the far fringes of halos do not turn
// the whole background into barely visible haze.
constexpr uint8_t kMinAlpha = 3;

// Straight (not premultiplied) RGBA bytes, four per pixel, rows top-down.
std::vector<uint8_t> ToStraightRgba(const FloatPicture& picture);

// The PNG file for RGBA bytes of the given size: 8-bit colour type 6, no interlace, one IDAT
// chunk for pictures up to a few hundred kilobytes. Empty if libpng fails.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace frames
