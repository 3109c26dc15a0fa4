// A QR code symbol: the text in the mix of modes that needs the fewest bits, at the smallest
// version that holds it at the requested error correction level.
#include "qr_symbol.h"

#include <string>

#include "qr_matrix.h"
#include "qr_segments.h"
#include "qr_version_table.h"
#include "reed_solomon.h"

namespace chartd {
namespace {

class BitWriter {
 public:
  void Put(unsigned value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (length_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (length_ % 8));
      ++length_;
    }
  }
  long length() const { return length_; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  long length_ = 0;
};

void PutContent(BitWriter& out, const QrSegment& segment) {
  const std::string_view b = segment.bytes;
  switch (segment.mode) {
    case QrMode::kNumeric:
      for (size_t i = 0; i < b.size(); i += 3) {
        const size_t digits = std::min<size_t>(3, b.size() - i);
        unsigned value = 0;
        for (size_t k = 0; k < digits; ++k) value = value * 10 + (b[i + k] - '0');
        out.Put(value, static_cast<int>(digits * 3 + 1));  // 10, 7 or 4 bits
      }
      return;
    case QrMode::kAlphanumeric:
      for (size_t i = 0; i < b.size(); i += 2) {
        const auto code = [&](size_t k) { return static_cast<unsigned>(AlphanumericCode(b[k])); };
        if (i + 1 < b.size()) {
          out.Put(code(i) * 45 + code(i + 1), 11);
        } else {
          out.Put(code(i), 6);
        }
      }
      return;
    case QrMode::kByte:
      for (char c : b) out.Put(static_cast<uint8_t>(c), 8);
      return;
    case QrMode::kKanji:
      for (size_t i = 0; i + 1 < b.size(); i += 2) {
        const unsigned value = static_cast<uint8_t>(b[i]) << 8 | static_cast<uint8_t>(b[i + 1]);
        const unsigned offset = value - (value <= 0x9FFC ? 0x8140 : 0xC140);
        out.Put((offset >> 8) * 0xC0 + (offset & 0xFF), 13);
      }
      return;
  }
}

// The data codewords: designator, segments, terminator, then pad bytes up to the capacity.
std::vector<uint8_t> DataBytes(const QrPlan& plan, int version, int capacity_bytes) {
  static constexpr unsigned kModeIndicator[] = {0x1, 0x2, 0x4, 0x8};
  BitWriter out;
  if (plan.eci) out.Put(0x7, 4), out.Put(static_cast<unsigned>(*plan.eci), 8);
  for (const QrSegment& segment : plan.segments) {
    out.Put(kModeIndicator[static_cast<int>(segment.mode)], 4);
    out.Put(static_cast<unsigned>(segment.Characters()), CountBits(segment.mode, version));
    PutContent(out, segment);
  }
  const long capacity_bits = capacity_bytes * 8L;
  out.Put(0, static_cast<int>(std::min(4L, capacity_bits - out.length())));
  std::vector<uint8_t> bytes = out.TakeBytes();
  for (uint8_t pad = 0xEC; static_cast<int>(bytes.size()) < capacity_bytes; pad ^= 0xEC ^ 0x11) {
    bytes.push_back(pad);
  }
  return bytes;
}

// Splits the data into blocks, adds each block's error correction, and interleaves them.
std::vector<uint8_t> Interleave(const std::vector<uint8_t>& data, const BlockLayout& layout) {
  std::vector<std::vector<uint8_t>> blocks, ecs;
  size_t start = 0;
  for (int b = 0; b < layout.blocks; ++b) {
    const bool long_block = b >= layout.blocks - layout.long_blocks;
    const size_t length = static_cast<size_t>(layout.short_block_data + (long_block ? 1 : 0));
    blocks.emplace_back(data.begin() + static_cast<long>(start),
                        data.begin() + static_cast<long>(start + length));
    ecs.push_back(ReedSolomonCodewords(blocks.back(), layout.ec_per_block));
    start += length;
  }
  std::vector<uint8_t> out;
  for (int i = 0; i <= layout.short_block_data; ++i) {
    for (const auto& block : blocks) {
      if (i < static_cast<int>(block.size())) out.push_back(block[i]);
    }
  }
  for (int i = 0; i < layout.ec_per_block; ++i) {
    for (const auto& ec : ecs) out.push_back(ec[i]);
  }
  return out;
}

std::string TooLong(long bits, EcLevel level) {
  return "chl: text is too long for a QR code at level " + std::string(1, EcLevelLetter(level)) +
         " (it needs " + std::to_string((bits + 7) / 8) + " bytes of data; version 40 holds " +
         std::to_string(DataCodewords(kMaxVersion, level)) + ")";
}

}  // namespace

base::Result<QrSymbol> EncodeQrSymbol(std::string_view bytes, TextEncoding encoding,
                                      EcLevel level) {
  // Versions 1-9, 10-26 and 27-40 count characters in fields of the same width, so one plan
  // serves each group; the first version whose capacity holds the plan's bits is the smallest.
  long bits = 0;
  for (int first : {1, 10, 27}) {
    const int last = first == 1 ? 9 : first == 10 ? 26 : kMaxVersion;
    const QrPlan plan = PlanSegments(bytes, encoding, first);
    bits = plan.bits;
    for (int version = first; version <= last; ++version) {
      const int capacity = DataCodewords(version, level);
      if (plan.bits > capacity * 8L) continue;
      const std::vector<uint8_t> data = DataBytes(plan, version, capacity);
      return base::Result<QrSymbol>::Ok(
          LayOutSymbol(version, level, Interleave(data, LayoutFor(version, level))));
    }
  }
  return base::Result<QrSymbol>::Fail(TooLong(bits, level));
}

}  // namespace chartd
