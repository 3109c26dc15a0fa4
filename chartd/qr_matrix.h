// Laying codewords out as a QR symbol: finder, timing and alignment patterns, the codewords
// in the standard's two-column zigzag, the mask with the lowest penalty, format and version
// information.
#pragma once

#include <cstdint>
#include <vector>

#include "chart_request.h"
#include "qr_symbol.h"

namespace chartd {

// `codewords` are the interleaved data and error correction codewords of `version`.
QrSymbol LayOutSymbol(int version, EcLevel level, const std::vector<uint8_t>& codewords);

}  // namespace chartd
