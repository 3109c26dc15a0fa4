// The splash frame path through the GDI+ calls, per frame: a 450 x 450 RGBA PNG copied into a
// global memory block, loaded from a stream over it, its first frame selected, drawn stretched
// onto a new 399 x 267 ARGB bitmap, and everything released; next to the libpng + Cairo floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "floor_benchmark.h"
#include "platform/win32/gdiplus.h"
#include "platform/win32/kernel.h"
#include "platform/win32/ole.h"

namespace {

constexpr int kWidth = bench::kSplashWidth;
constexpr int kHeight = bench::kSplashHeight;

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
  const std::vector<uint8_t>& bytes = bench::SplashFrame();
  long faults = bench::PageFaults();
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
  bench::ReportFaults(state, faults);
  GdiplusShutdown(token);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GdiplusDecodeAndStretch)->Unit(benchmark::kMillisecond);

using bench::BM_FloorLibpngAndCairo;
BENCHMARK(BM_FloorLibpngAndCairo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
