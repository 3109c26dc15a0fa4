// The splash frame path through the GDI+ calls, per frame: a 450 x 450 RGBA PNG copied into a
// global memory block, loaded from a stream over it, its first frame selected, drawn stretched
// onto a new 399 x 267 ARGB bitmap, and everything released; next to the libpng + Cairo floor.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/gdiplus.h"
#include "platform/win32/kernel.h"
#include "platform/win32/ole.h"
#include "png_cairo_floor.h"

namespace {

constexpr int kWidth = 399;
constexpr int kHeight = 267;

// Minor page faults of the process so far: each is a fresh page the allocator asked the kernel for.
long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void ReportFaults(benchmark::State& state, long before) {
  state.counters["faults_per_frame"] = benchmark::Counter(
      static_cast<double>(PageFaults() - before), benchmark::Counter::kAvgIterations);
}

const std::vector<uint8_t>& Frame() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream file(KESTRUNE_BENCH_FRAME, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
  }();
  return bytes;
}

GpImage* LoadFrame(const std::vector<uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  CreateStreamOnHGlobal(block, FALSE, &stream);
  GpImage* image = nullptr;
  if (GdipLoadImageFromStream(stream, &image) == Ok) {
    GdipImageSelectActiveFrame(image, &FrameDimensionTime, 0);
  }
  stream->Release();
  GlobalFree(block);
  return image;
}

void BM_GdiplusDecodeAndStretch(benchmark::State& state) {
  GdiplusStartupInput input{1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  GdiplusStartup(&token, &input, nullptr);
  const std::vector<uint8_t>& bytes = Frame();
  long faults = PageFaults();
  for (auto _ : state) {
    GpImage* image = LoadFrame(bytes);
    GpBitmap* bitmap = nullptr;
    GdipCreateBitmapFromScan0(kWidth, kHeight, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GpGraphics* graphics = nullptr;
    GdipGetImageGraphicsContext(bitmap, &graphics);
    if (GdipDrawImageRect(graphics, image, 0, 0, kWidth, kHeight) != Ok) {
      state.SkipWithError("drawing failed");
      break;
    }
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(bitmap);
    GdipDisposeImage(image);
  }
  ReportFaults(state, faults);
  GdiplusShutdown(token);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GdiplusDecodeAndStretch)->Unit(benchmark::kMillisecond);

void BM_FloorLibpngAndCairo(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Frame();
  cairo_surface_t* decoded = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 450, 450);
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(target);
  long faults = PageFaults();
  for (auto _ : state) {
    if (!bench::DecodePngInto(bytes, decoded)) {
      state.SkipWithError("the frame is not a 450 x 450 RGBA PNG");
      break;
    }
    bench::PaintScaled(decoded, cr, kWidth, kHeight);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
  }
  ReportFaults(state, faults);
  cairo_destroy(cr);
  cairo_surface_destroy(target);
  cairo_surface_destroy(decoded);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FloorLibpngAndCairo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
