// Drawing a QR symbol into a chart picture: white, W x H, the code centred at whole module size.
#include "chart_image.h"

#include <algorithm>
#include <string>

namespace chartd {
namespace {

void ClearBits(uint8_t* row, int from, int count) {
  for (int x = from; x < from + count; ++x) row[x >> 3] &= static_cast<uint8_t>(~(0x80 >> (x & 7)));
}

}  // namespace

Result<BilevelImage> DrawChart(const QrSymbol& symbol, int width, int height, int margin) {
  const int modules = symbol.size + 2 * margin;
  const int scale = std::min(width, height) / modules;
  if (scale == 0) {
    return Result<BilevelImage>::Fail(
        "chs: " + std::to_string(width) + "x" + std::to_string(height) +
        " is too small for this code: " + std::to_string(symbol.size) +
        " modules and a margin of " + std::to_string(margin) + " need at least " +
        std::to_string(modules) + " pixels on the shorter side");
  }
  BilevelImage image;
  image.width = width;
  image.height = height;
  image.row_bytes = (width + 7) / 8;
  image.bits.assign(static_cast<size_t>(image.row_bytes) * height, 0xFF);

  const int left = (width - modules * scale) / 2 + margin * scale;
  const int top = (height - modules * scale) / 2 + margin * scale;
  for (int my = 0; my < symbol.size; ++my) {
    uint8_t* first = image.bits.data() + static_cast<size_t>(top + my * scale) * image.row_bytes;
    for (int mx = 0; mx < symbol.size; ++mx) {
      if (symbol.Dark(mx, my)) ClearBits(first, left + mx * scale, scale);
    }
    for (int k = 1; k < scale; ++k) {
      std::copy_n(first, image.row_bytes, first + static_cast<size_t>(k) * image.row_bytes);
    }
  }
  return Result<BilevelImage>::Ok(std::move(image));
}

}  // namespace chartd
