// A QR code symbol: the text's bytes in 8-bit mode, with an ECI designator when one is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "chart_request.h"
#include "result.h"

namespace chartd {

struct QrSymbol {
  int size = 0;                  // modules per side
  std::vector<uint8_t> modules;  // size * size, row-major, 1 = dark
  bool Dark(int x, int y) const { return modules[static_cast<size_t>(y) * size + x] != 0; }
};

// The most bytes that version 40 holds in one 8-bit segment at `level`, with or without ECI.
int MaxQrBytes(EcLevel level, bool with_eci);

// Encodes at the smallest version that fits. Fails (naming chl) when the bytes do not fit.
Result<QrSymbol> EncodeQrSymbol(std::string_view bytes, std::optional<int> eci, EcLevel level);

}  // namespace chartd
