// Reed-Solomon error correction codewords over GF(256) with the QR code's polynomial 0x11D.
#include "reed_solomon.h"

#include <array>

namespace chartd {
namespace {

constexpr int kMaxEc = 30;

struct Field {
  std::array<uint8_t, 512> exp{};  // doubled so that exp[log a + log b] needs no modulo
  std::array<int, 256> log{};
  // generator[n] holds the n + 1 coefficients of (x - a^0)(x - a^1)...(x - a^(n-1)), highest
  // power first.
  std::array<std::array<uint8_t, kMaxEc + 1>, kMaxEc + 1> generator{};

  Field() {
    int value = 1;
    for (int i = 0; i < 255; ++i) {
      exp[i] = exp[i + 255] = static_cast<uint8_t>(value);
      log[value] = i;
      value <<= 1;
      if (value & 0x100) value ^= 0x11D;
    }
    for (int n = 1; n <= kMaxEc; ++n) {
      std::array<uint8_t, kMaxEc + 1>& g = generator[n];
      g[0] = 1;
      for (int k = 0; k < n; ++k) {  // multiply by (x - a^k); minus is plus in GF(2^8)
        for (int i = k + 1; i >= 1; --i) g[i] ^= Multiply(g[i - 1], exp[k]);
      }
    }
  }
  uint8_t Multiply(uint8_t a, uint8_t b) const {
    return a == 0 || b == 0 ? 0 : exp[log[a] + log[b]];
  }
};

const Field& TheField() {
  static const Field field;
  return field;
}

}  // namespace

std::vector<uint8_t> ReedSolomonCodewords(std::span<const uint8_t> data, int ec_count) {
  const Field& field = TheField();
  const auto& g = field.generator[ec_count];
  // The remainder of data(x) * x^n divided by the generator, by long division.
  std::vector<uint8_t> remainder(static_cast<size_t>(ec_count), 0);
  for (uint8_t byte : data) {
    const uint8_t factor = byte ^ remainder[0];
    for (int i = 0; i + 1 < ec_count; ++i) {
      remainder[i] = remainder[i + 1] ^ field.Multiply(g[i + 1], factor);
    }
    remainder[ec_count - 1] = field.Multiply(g[ec_count], factor);
  }
  return remainder;
}

}  // namespace chartd
