// Opaque colours and full transparency as 0xAARRGGBB, the form decoded pictures take.
#pragma once

#include <cstdint>

namespace test_support::colours {

inline constexpr uint32_t kBlack = 0xFF000000;
inline constexpr uint32_t kRed = 0xFFFF0000;
inline constexpr uint32_t kGreen = 0xFF00FF00;
inline constexpr uint32_t kBlue = 0xFF0000FF;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kClear = 0x00000000;

}  // namespace test_support::colours
