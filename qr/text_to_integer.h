// Reading a number typed into an edit box, and writing one back: the lenient rules of the width
// and height boxes (full-width digits accepted, trailing junk ignored, 32-bit wrap-around).
#pragma once

#include <cstdint>

#include "base/text_bytes.h"

namespace qr {

// Never fails: text without digits reads as 0, overlong numbers wrap modulo 2^32.
int32_t TextToInteger(const base::Text& text);

// Signed decimal, "-" before negative numbers, nothing else.
base::Text IntegerToText(int32_t value);

}  // namespace qr
