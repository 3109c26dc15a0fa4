// MulDiv: scaling with a 64-bit intermediate and rounding, as used for unit conversions.
#include <climits>
#include <cstdint>

#include "platform/win32/kernel.h"

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  int64_t product = int64_t{nNumber} * nNumerator;
  int64_t denominator = nDenominator;
  if (denominator < 0) {
    product = -product;
    denominator = -denominator;
  }
  int64_t half = denominator / 2;
  int64_t result = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
  if (result > INT_MAX || result < INT_MIN) return -1;
  return static_cast<int>(result);
}
