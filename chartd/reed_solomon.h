// Reed-Solomon error correction codewords over GF(256) with the QR code's polynomial 0x11D.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace chartd {

// The `ec_count` (1 to 30) error correction codewords of one block of data codewords.
std::vector<uint8_t> ReedSolomonCodewords(std::span<const uint8_t> data, int ec_count);

}  // namespace chartd
