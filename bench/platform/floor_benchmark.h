// The libpng + Cairo floor as a benchmark body, so that every benchmark of the splash frame path
// measures its floor side by side in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "page_faults.h"
#include "png_cairo_floor.h"

namespace bench {

// The whole file (empty when it cannot be read).
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Per iteration: decode the 450 x 450 RGBA PNG and paint it scaled to width x height.
inline void RunScaledPngFloor(benchmark::State& state, const std::vector<uint8_t>& png, int width,
                              int height) {
  ScaledPngFloor floor(450, 450, width, height);
  long faults = PageFaults();
  for (auto _ : state) {
    if (!floor.Frame(png)) {
      state.SkipWithError("the frame is not a 450 x 450 RGBA PNG");
      break;
    }
    benchmark::DoNotOptimize(floor.TargetPixels());
  }
  ReportFaults(state, faults);
  state.SetItemsProcessed(state.iterations());
}

// The splash window's size, which every frame is drawn to.
inline constexpr int kSplashWidth = 399;
inline constexpr int kSplashHeight = 267;

// The splash frame the benchmark was built with (KESTRUNE_BENCH_FRAME), read once.
inline const std::vector<uint8_t>& SplashFrame() {
  static const std::vector<uint8_t> bytes = ReadFileBytes(KESTRUNE_BENCH_FRAME);
  return bytes;
}

// The floor of the splash frame path, registered by each benchmark beside its own figure.
inline void BM_FloorLibpngAndCairo(benchmark::State& state) {
  RunScaledPngFloor(state, SplashFrame(), kSplashWidth, kSplashHeight);
}

}  // namespace bench
