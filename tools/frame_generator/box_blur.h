// Soft halos for the frame generator: an approximate Gaussian blur (three box passes per axis)
// over a premultiplied RGBA float picture, with separate radii for the two axes.
#pragma once

#include "float_picture.h"

namespace frames {

// Blurs in place; a radius of 0 leaves that axis alone. Pixels beyond the edge count as
// transparent, so light near the border fades out instead of piling up.
void BoxBlur(FloatPicture& picture, int radius_x, int radius_y);

}  // namespace frames
