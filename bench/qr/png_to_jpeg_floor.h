// The floor for the conversion benchmark: libpng rows straight into libjpeg, all in memory,
// no files, no checks beyond what the libraries do.
#pragma once

#include <cstdint>
#include <vector>

namespace qr::bench {

// Quality 75, optimised Huffman tables, colour; empty on failure.
std::vector<uint8_t> PngToJpegFloor(const std::vector<uint8_t>& png);

}  // namespace qr::bench
