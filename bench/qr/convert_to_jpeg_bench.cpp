// ConvertToJpeg (file to file) beside the in-memory floor, on QR pictures of three sizes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "png_to_jpeg_floor.h"
#include "qr/convert_to_jpeg.h"
#include "qr/png_source.h"

namespace qr {
namespace {

// Times three routes from the same PNG to a JPEG: libpng to libjpeg in memory, the project's
// decoder and encoder in memory, and the full conversion between files. Sizes gives all three the
// same arguments, an index into this array and a scale, which Picture turns into a path.
const char* const kKinds[] = {"palette", "rgba"};

std::string Picture(int64_t kind, int64_t scale) {
  return std::string(KESTRUNE_BENCH_PICTURES) + "/" + kKinds[kind] + "-" + std::to_string(scale) +
         ".png";
}

// A file that cannot be opened gives an empty vector, which BM_Floor then reports as a failure.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void BM_ConvertToJpeg(benchmark::State& state) {
  const std::string source = Picture(state.range(0), state.range(1));
  // The process id keeps two runs at the same time from writing to one file.
  const std::string target = "/tmp/kestrune-qr-bench-" + std::to_string(getpid()) + ".jpg";
  for (auto _ : state) {
    const int result =
        ConvertToJpeg(source, target, JpegColour::kColour, 75, HuffmanTables::kOptimized, 0);
    if (result != kConvertDone) state.SkipWithError("conversion failed");
  }
  // Removed after the loop, so the deletion is not timed.
  unlink(target.c_str());
  state.SetLabel(kKinds[state.range(0)]);
}

void BM_Floor(benchmark::State& state) {
  const std::vector<uint8_t> png = ReadAll(Picture(state.range(0), state.range(1)));
  for (auto _ : state) {
    std::vector<uint8_t> jpeg = bench::PngToJpegFloor(png);
    if (jpeg.empty()) state.SkipWithError("floor failed");
    benchmark::DoNotOptimize(jpeg.data());
  }
  state.SetLabel(kKinds[state.range(0)]);
}

// The conversion's own decode and encode without the files, to show what the files cost.
void BM_ConvertInMemory(benchmark::State& state) {
  const base::Bytes png = ReadAll(Picture(state.range(0), state.range(1)));
  for (auto _ : state) {
    OpenedPicture opened = OpenPngSource(png);
    EncodedJpeg jpeg;
    // The null check comes first, so EncodeJpeg is not reached without a source.
    if (!opened.source ||
        EncodeJpeg(*opened.source, JpegSettings{}, &jpeg) != EncodeStatus::kDone) {
      state.SkipWithError("conversion failed");
    }
    benchmark::DoNotOptimize(jpeg.data.get());
  }
  state.SetLabel(kKinds[state.range(0)]);
}

// Two kinds by three scales make six runs per benchmark; {1, 15} picks rgba-15.png.
void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t kind : {0, 1}) {
    for (int64_t scale : {5, 15, 61}) b->Args({kind, scale});
  }
  b->ArgNames({"rgba", "scale"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Floor)->Apply(Sizes);
BENCHMARK(BM_ConvertInMemory)->Apply(Sizes);
BENCHMARK(BM_ConvertToJpeg)->Apply(Sizes);

}  // namespace
}  // namespace qr

BENCHMARK_MAIN();
