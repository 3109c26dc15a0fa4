// Placing a QR symbol in a chart picture (white, W x H, the code centred at a whole number of
// pixels per module) and drawing it as a bitmap.
#include "chart_image.h"

#include <algorithm>
#include <string>

namespace chartd {
namespace {

// Fits a QR symbol into a white picture and draws it one bit per pixel. PlaceChart picks the
// largest whole scale and the offsets, and DrawChart relies on them to stay inside the bitmap,
// since this helper checks no bounds. Clearing a bit makes its pixel black.
void ClearBits(uint8_t* row, int from, int count) {
  for (int x = from; x < from + count; ++x) row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
}

}  // namespace

base::Result<ChartPlacement> PlaceChart(const QrSymbol& symbol, int width, int height, int margin) {
  const int modules = symbol.size + 2 * margin;
  // The margin counts on both sides. For 21 modules and a margin of 4 in 100 x 150 pixels, modules
  // is 29, scale 3, left 6 + 12 = 18 and top 31 + 12 = 43.
  const int scale = std::min(width, height) / modules;
  if (scale == 0) {
    return base::Result<ChartPlacement>::Fail(
        "chs: " + std::to_string(width) + "x" + std::to_string(height) +
        " is too small for this code: " + std::to_string(symbol.size) +
        " modules and a margin of " + std::to_string(margin) + " need at least " +
        std::to_string(modules) + " pixels on the shorter side");
  }
  return base::Result<ChartPlacement>::Ok(
      ChartPlacement{width, height, scale, (width - modules * scale) / 2 + margin * scale,
                     (height - modules * scale) / 2 + margin * scale});
}

BilevelImage DrawChart(const QrSymbol& symbol, const ChartPlacement& placement) {
  BilevelImage image;
  image.width = placement.width;
  image.height = placement.height;
  image.row_bytes = (placement.width + 7) / 8;
  image.bits.assign(static_cast<size_t>(image.row_bytes) * placement.height, 0xFF);
  const int scale = placement.scale;
  for (int my = 0; my < symbol.size; ++my) {
    uint8_t* first =
        image.bits.data() + static_cast<size_t>(placement.top + my * scale) * image.row_bytes;
    for (int mx = 0; mx < symbol.size; ++mx) {
      if (symbol.Dark(mx, my)) ClearBits(first, placement.left + mx * scale, scale);
    }
    // A module row looks the same on all its scale pixel rows, so the first is drawn and the
    // others are copied.
    for (int k = 1; k < scale; ++k) {
      std::copy_n(first, image.row_bytes, first + static_cast<size_t>(k) * image.row_bytes);
    }
  }
  return image;
}

}  // namespace chartd
