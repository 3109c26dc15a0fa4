// The standard's numbers for each QR version (1 to 40) and error correction level: how many
// codewords a symbol has, how they split into blocks, and where the alignment patterns sit.
#pragma once

#include <vector>

#include "chart_request.h"

namespace chartd {

inline constexpr int kMinVersion = 1;
inline constexpr int kMaxVersion = 40;

inline int SymbolSize(int version) { return 17 + 4 * version; }

struct BlockLayout {
  int blocks = 0;            // error correction blocks
  int ec_per_block = 0;      // error correction codewords in each block
  int short_block_data = 0;  // data codewords of a short block; long blocks have one more
  int long_blocks = 0;       // how many blocks are long (they come last)
  int DataCodewords() const { return blocks * short_block_data + long_blocks; }
};

BlockLayout LayoutFor(int version, EcLevel level);
int DataCodewords(int version, EcLevel level);

// Row (and column) centres of the alignment patterns; empty for version 1.
std::vector<int> AlignmentCentres(int version);

}  // namespace chartd
