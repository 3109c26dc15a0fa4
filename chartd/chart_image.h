// Placing a QR symbol in a chart picture (white, W x H, the code centred at a whole number of
// pixels per module) and drawing it as a bitmap.
#pragma once

#include "base/result.h"
#include "bilevel_png.h"
#include "qr_symbol.h"

namespace chartd {

struct ChartPlacement {
  int width = 0;  // the picture
  int height = 0;
  int scale = 0;  // pixels per module
  int left = 0;   // the symbol's top-left module, in pixels
  int top = 0;
};

// Each module becomes a square of the largest whole number of pixels with which the symbol and
// `margin` quiet modules on every side fit into min(width, height). Fails (naming chs) when not
// even one pixel per module fits.
base::Result<ChartPlacement> PlaceChart(const QrSymbol& symbol, int width, int height, int margin);

BilevelImage DrawChart(const QrSymbol& symbol, const ChartPlacement& placement);

}  // namespace chartd
