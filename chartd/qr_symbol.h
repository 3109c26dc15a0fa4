// A QR code symbol: the text in the mix of modes that needs the fewest bits, at the smallest
// version that holds it at the requested error correction level.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "chart_request.h"

namespace chartd {

struct QrSymbol {
  int size = 0;                  // modules per side
  std::vector<uint8_t> modules;  // size * size, row-major, 1 = dark
  bool Dark(int x, int y) const { return modules[static_cast<size_t>(y) * size + x] != 0; }
  int Version() const { return (size - 17) / 4; }
};

// `bytes` are the text in `encoding`. Fails (naming chl) when not even version 40 holds them.
base::Result<QrSymbol> EncodeQrSymbol(std::string_view bytes, TextEncoding encoding, EcLevel level);

}  // namespace chartd
