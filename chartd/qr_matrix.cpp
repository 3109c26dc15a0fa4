// Laying codewords out as a QR symbol: finder, timing and alignment patterns, the codewords
// in the standard's two-column zigzag, the mask with the lowest penalty, format and version
// information.
#include "qr_matrix.h"

#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "qr_version_table.h"

namespace chartd {
namespace {

class Grid {
 public:
  explicit Grid(int size)
      : size_(size), dark_(static_cast<size_t>(size) * size), fixed_(dark_.size()) {}
  int size() const { return size_; }
  bool Dark(int x, int y) const { return dark_[Index(x, y)] != 0; }
  bool Fixed(int x, int y) const { return fixed_[Index(x, y)] != 0; }
  void SetFixed(int x, int y, bool dark) {
    dark_[Index(x, y)] = dark;
    fixed_[Index(x, y)] = 1;
  }
  void Set(int x, int y, bool dark) { dark_[Index(x, y)] = dark; }
  std::vector<uint8_t>& modules() { return dark_; }
  const std::vector<uint8_t>& modules() const { return dark_; }
  std::vector<uint8_t> TakeModules() { return std::move(dark_); }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * size_ + x; }
  int size_;
  std::vector<uint8_t> dark_;
  std::vector<uint8_t> fixed_;
};

// A 7x7 finder pattern centred on (cx, cy) with its light separator, clipped to the symbol.
void DrawFinder(Grid& grid, int cx, int cy) {
  for (int dy = -4; dy <= 4; ++dy) {
    for (int dx = -4; dx <= 4; ++dx) {
      const int x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= grid.size() || y >= grid.size()) continue;
      const int ring = std::max(std::abs(dx), std::abs(dy));
      grid.SetFixed(x, y, ring != 2 && ring != 4);
    }
  }
}

void DrawAlignment(Grid& grid, int cx, int cy) {
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      grid.SetFixed(cx + dx, cy + dy, std::max(std::abs(dx), std::abs(dy)) != 1);
    }
  }
}

// 15 bits: level and mask, a BCH(15,5) remainder, masked with 0x5412.
int FormatBits(EcLevel level, int mask) {
  static constexpr int kLevelBits[] = {1, 0, 3, 2};  // L, M, Q, H
  const int data = kLevelBits[static_cast<int>(level)] << 3 | mask;
  int remainder = data;
  for (int i = 0; i < 10; ++i) remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
  return (data << 10 | remainder) ^ 0x5412;
}

// 18 bits: the version and a BCH(18,6) remainder.
int VersionBits(int version) {
  int remainder = version;
  for (int i = 0; i < 12; ++i) remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);
  return version << 12 | remainder;
}

void DrawFormat(Grid& grid, EcLevel level, int mask) {
  const int bits = FormatBits(level, mask);
  const auto bit = [bits](int i) { return ((bits >> i) & 1) != 0; };
  const int size = grid.size();
  // Beside the top-left finder: down column 8, then along row 8 to the left.
  for (int i = 0; i <= 5; ++i) grid.SetFixed(8, i, bit(i));
  grid.SetFixed(8, 7, bit(6));
  grid.SetFixed(8, 8, bit(7));
  grid.SetFixed(7, 8, bit(8));
  for (int i = 9; i < 15; ++i) grid.SetFixed(14 - i, 8, bit(i));
  // The copy: along row 8 under the top-right finder, down column 8 beside the bottom-left.
  for (int i = 0; i < 8; ++i) grid.SetFixed(size - 1 - i, 8, bit(i));
  for (int i = 8; i < 15; ++i) grid.SetFixed(8, size - 15 + i, bit(i));
  grid.SetFixed(8, size - 8, true);  // the dark module
}

void DrawFunctionPatterns(Grid& grid, int version) {
  const int size = grid.size();
  for (int i = 0; i < size; ++i) {
    grid.SetFixed(6, i, i % 2 == 0);
    grid.SetFixed(i, 6, i % 2 == 0);
  }
  DrawFinder(grid, 3, 3);
  DrawFinder(grid, size - 4, 3);
  DrawFinder(grid, 3, size - 4);
  const std::vector<int> centres = AlignmentCentres(version);
  const int last = static_cast<int>(centres.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    for (int j = 0; j <= last; ++j) {
      const bool under_finder =
          (i == 0 && j == 0) || (i == 0 && j == last) || (i == last && j == 0);
      if (!under_finder) DrawAlignment(grid, centres[i], centres[j]);
    }
  }
  DrawFormat(grid, EcLevel::kL, 0);  // reserves the format areas; drawn for real per mask
  if (version >= 7) {
    const int bits = VersionBits(version);
    for (int i = 0; i < 18; ++i) {
      const bool dark = ((bits >> i) & 1) != 0;
      grid.SetFixed(size - 11 + i % 3, i / 3, dark);
      grid.SetFixed(i / 3, size - 11 + i % 3, dark);
    }
  }
}

// Codeword bits, most significant first, up and down column pairs from the right; column 6
// (the vertical timing pattern) is skipped. Modules left over stay light.
void PlaceCodewords(Grid& grid, const std::vector<uint8_t>& codewords) {
  const int size = grid.size();
  const size_t total_bits = codewords.size() * 8;
  size_t next = 0;
  for (int right = size - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;
    const bool upward = ((right + 1) & 2) == 0;
    for (int step = 0; step < size; ++step) {
      const int y = upward ? size - 1 - step : step;
      for (int x = right; x >= right - 1; --x) {
        if (grid.Fixed(x, y)) continue;
        const bool dark =
            next < total_bits && ((codewords[next >> 3] >> (7 - (next & 7))) & 1) != 0;
        grid.Set(x, y, dark);
        ++next;
      }
    }
  }
}

bool MaskHits(int mask, int x, int y) {
  switch (mask) {
    case 0:
      return (x + y) % 2 == 0;
    case 1:
      return y % 2 == 0;
    case 2:
      return x % 3 == 0;
    case 3:
      return (x + y) % 3 == 0;
    case 4:
      return (y / 2 + x / 3) % 2 == 0;
    case 5:
      return x * y % 2 + x * y % 3 == 0;
    case 6:
      return (x * y % 2 + x * y % 3) % 2 == 0;
    default:
      return ((x + y) % 2 + x * y % 3) % 2 == 0;
  }
}

// For each module, the masks that flip it (bit m for mask m); none flip function patterns.
// Every mask repeats after 12 rows and 6 columns, so one table of that block serves all.
std::vector<uint8_t> MaskFlips(const Grid& grid) {
  static const auto kBlock = [] {
    std::array<std::array<uint8_t, 6>, 12> block{};
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 6; ++x) {
        for (int mask = 0; mask < 8; ++mask) block[y][x] |= MaskHits(mask, x, y) << mask;
      }
    }
    return block;
  }();
  const int size = grid.size();
  std::vector<uint8_t> flips(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      flips[static_cast<size_t>(y) * size + x] = grid.Fixed(x, y) ? 0 : kBlock[y % 12][x % 6];
    }
  }
  return flips;
}

// Penalties of one line: runs of five or more alike (3, and 1 more for each module past 5),
// and finder-like 1:1:3:1:1 patterns with four light modules on one side (40 each).
long LinePenalty(const uint8_t* line, int size) {
  long penalty = 0;
  int run = 1;
  unsigned window = line[0];  // the last 11 modules, newest in bit 0
  // Written without branches on the modules: masked data is random enough that branches on it
  // are mispredicted half the time, which would cost more than the arithmetic.
  for (int i = 1; i < size; ++i) {
    const int same = line[i] == line[i - 1];
    penalty += (!same & (run >= 5)) * (run - 2);
    run = same * run + 1;
    window = ((window << 1) | line[i]) & 0x7FF;
    if (i >= 10 && (window == 0x5D0 || window == 0x05D)) penalty += 40;
  }
  if (run >= 5) penalty += run - 2;
  return penalty;
}

// Modules are bytes of 0 or 1, so eight of them can be handled at once in a 64-bit word.
constexpr uint64_t kLowBits = 0x0101010101010101;

uint64_t Load8(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// 2x2 blocks of one colour (3 each), with the top-left module in rows `row` and below.
long BlockPenalty(const uint8_t* row, const uint8_t* below, int size) {
  long blocks = 0;
  int x = 0;
  for (; x + 9 <= size; x += 8) {
    const uint64_t a = Load8(row + x), b = Load8(row + x + 1);
    const uint64_t c = Load8(below + x), d = Load8(below + x + 1);
    blocks += std::popcount(~(a ^ b) & ~(a ^ c) & ~(a ^ d) & kLowBits);
  }
  for (; x + 1 < size; ++x) {
    const uint8_t d = row[x];
    blocks += (d == row[x + 1]) & (d == below[x]) & (d == below[x + 1]);
  }
  return 3 * blocks;
}

// The standard's penalty of a masked symbol. `columns` is scratch space for the transposed
// symbol, so that columns are scanned as rows.
long Penalty(const std::vector<uint8_t>& m, int size, std::vector<uint8_t>& columns) {
  columns.resize(m.size());
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) columns[static_cast<size_t>(x) * size + y] = m[y * size + x];
  }
  long penalty = 0;
  for (int line = 0; line < size; ++line) {
    penalty += LinePenalty(&m[line * size], size) + LinePenalty(&columns[line * size], size);
  }
  for (int y = 0; y + 1 < size; ++y)
    penalty += BlockPenalty(&m[y * size], &m[(y + 1) * size], size);
  long dark = 0;
  size_t i = 0;
  for (; i + 8 <= m.size(); i += 8) dark += std::popcount(Load8(&m[i]));
  for (; i < m.size(); ++i) dark += m[i];
  const long total = static_cast<long>(size) * size;
  penalty += 10 * (std::labs(dark * 20 - total * 10) / total);  // each 5% away from half
  return penalty;
}

void ApplyMask(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& flips, int mask,
               std::vector<uint8_t>& masked) {
  size_t i = 0;
  for (; i + 8 <= plain.size(); i += 8) {
    const uint64_t word = Load8(&plain[i]) ^ ((Load8(&flips[i]) >> mask) & kLowBits);
    std::memcpy(&masked[i], &word, sizeof word);
  }
  for (; i < plain.size(); ++i) masked[i] = plain[i] ^ ((flips[i] >> mask) & 1);
}

}  // namespace

QrSymbol LayOutSymbol(int version, EcLevel level, const std::vector<uint8_t>& codewords) {
  Grid grid(SymbolSize(version));
  DrawFunctionPatterns(grid, version);
  PlaceCodewords(grid, codewords);
  const std::vector<uint8_t> flips = MaskFlips(grid);
  const std::vector<uint8_t> plain = grid.modules();
  std::vector<uint8_t> columns;
  int best_mask = 0;
  long best_penalty = std::numeric_limits<long>::max();
  for (int mask = 0; mask < 8; ++mask) {
    ApplyMask(plain, flips, mask, grid.modules());
    DrawFormat(grid, level, mask);
    const long penalty = Penalty(grid.modules(), grid.size(), columns);
    if (penalty < best_penalty) {
      best_penalty = penalty;
      best_mask = mask;
    }
  }
  ApplyMask(plain, flips, best_mask, grid.modules());
  DrawFormat(grid, level, best_mask);
  QrSymbol symbol;
  symbol.size = grid.size();
  symbol.modules = grid.TakeModules();
  return symbol;
}

}  // namespace chartd
