// Drawing a QR symbol into a chart picture: white, W x H, the code centred at whole module size.
#pragma once

#include "bilevel_png.h"
#include "qr_symbol.h"
#include "result.h"

namespace chartd {

// Each module becomes a square of the largest whole number of pixels with which the symbol and
// `margin` quiet modules on every side fit into min(width, height). Fails (naming chs) when not
// even one pixel per module fits.
Result<BilevelImage> DrawChart(const QrSymbol& symbol, int width, int height, int margin);

}  // namespace chartd
