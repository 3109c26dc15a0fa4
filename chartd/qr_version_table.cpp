// The standard's numbers for each QR version (1 to 40) and error correction level: how many
// codewords a symbol has, how they split into blocks, and where the alignment patterns sit.
#include "qr_version_table.h"

namespace chartd {
namespace {

// Error correction codewords per block, by level (L, M, Q, H) and version.
constexpr unsigned char kEcPerBlock[4][kMaxVersion] = {
    {7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30}};

// Error correction blocks, by level (L, M, Q, H) and version.
constexpr unsigned char kBlocks[4][kMaxVersion] = {
    {1, 1, 1, 1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7,  8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81}};

// Modules left for codewords once finder, timing and alignment patterns, format and version
// information are placed; divided by 8 (the rest are remainder bits) it is the codeword count.
int DataModules(int version) {
  int modules = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const int alignments = version / 7 + 2;
    modules -= (25 * alignments - 10) * alignments - 55;
    if (version >= 7) modules -= 36;
  }
  return modules;
}

}  // namespace

BlockLayout LayoutFor(int version, EcLevel level) {
  const int row = static_cast<int>(level);
  BlockLayout layout;
  layout.blocks = kBlocks[row][version - 1];
  layout.ec_per_block = kEcPerBlock[row][version - 1];
  const int total = DataModules(version) / 8;
  layout.long_blocks = total % layout.blocks;
  layout.short_block_data = total / layout.blocks - layout.ec_per_block;
  return layout;
}

int DataCodewords(int version, EcLevel level) { return LayoutFor(version, level).DataCodewords(); }

std::vector<int> AlignmentCentres(int version) {
  if (version == 1) return {};
  const int count = version / 7 + 2;
  const int last = SymbolSize(version) - 7;
  // Equal steps, even, from the last centre back towards 6; version 32 is the one exception.
  const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
  std::vector<int> centres(static_cast<size_t>(count));
  centres[0] = 6;
  for (int i = count - 1; i >= 1; --i) centres[i] = last - (count - 1 - i) * step;
  return centres;
}

}  // namespace chartd
