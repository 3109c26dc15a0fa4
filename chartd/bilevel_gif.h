// GIF encoding of a black-and-white picture: two palette entries, written with giflib.
#pragma once

#include <string>

#include "bilevel_png.h"

namespace chartd {

// The GIF file of the picture; empty when giflib fails.
std::string EncodeBilevelGif(const BilevelImage& image);

}  // namespace chartd
