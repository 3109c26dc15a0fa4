// The chart picture as SVG: the same size, placement and module squares as the PNG, drawn as
// one path with crisp edges.
#include "chart_svg.h"

namespace chartd {

std::string DrawChartSvg(const QrSymbol& symbol, const ChartPlacement& placement) {
  const std::string w = std::to_string(placement.width);
  const std::string h = std::to_string(placement.height);
  const std::string scale = std::to_string(placement.scale);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                    "\" viewBox=\"0 0 " + w + " " + h +
                    "\" shape-rendering=\"crispEdges\">\n<rect width=\"" + w + "\" height=\"" + h +
                    "\" fill=\"#fff\"/>\n<path fill=\"#000\" d=\"";
  // Each run of dark modules in a row is one rectangle: move, across, down, back.
  for (int y = 0; y < symbol.size; ++y) {
    for (int x = 0; x < symbol.size;) {
      if (!symbol.Dark(x, y)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < symbol.size && symbol.Dark(x, y)) ++x;
      const std::string run = std::to_string((x - start) * placement.scale);
      // Appended piece by piece: a chain of + starting from a literal also trips GCC 12's
      // -Wrestrict in optimised builds, a known false positive.
      svg.append("M").append(std::to_string(placement.left + start * placement.scale)).append(" ");
      svg.append(std::to_string(placement.top + y * placement.scale)).append("h").append(run);
      svg.append("v").append(scale).append("h-").append(run).append("z");
    }
  }
  svg += "\"/>\n</svg>\n";
  return svg;
}

}  // namespace chartd
