// Little- and big-endian loads from byte pointers whose range the caller has already checked.
#pragma once

#include <cstdint>

namespace codecs {

inline uint16_t LoadU16Le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t LoadU32Le(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline int32_t LoadI32Le(const uint8_t* p) { return static_cast<int32_t>(LoadU32Le(p)); }

inline uint32_t LoadU32Be(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace codecs
