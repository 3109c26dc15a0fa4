// The chart picture as SVG: the same size, placement and module squares as the PNG, drawn as
// one path with crisp edges.
#pragma once

#include <string>

#include "chart_image.h"

namespace chartd {

std::string DrawChartSvg(const QrSymbol& symbol, const ChartPlacement& placement);

}  // namespace chartd
