// The splash frame path of the skin, per frame: SetBackImageFromBytes on an attached 399 x 267
// layered window of the headless backend (decode a 450 x 450 RGBA PNG, draw it stretched onto
// the window's composition, present that through a DIB section and UpdateLayeredWindow), next
// to the floor of plain libpng and Cairo in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "floor_benchmark.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/win32/user.h"
#include "skin/png_skin.h"
#include "skin/skin_library.h"

namespace {

constexpr int kWidth = bench::kSplashWidth;
constexpr int kHeight = bench::kSplashHeight;

void BM_SkinSetBackImageFromBytes(benchmark::State& state) {
  auto owned = std::make_unique<platform::HeadlessBackend>();
  platform::HeadlessBackend* backend = owned.get();
  platform::InstallBackend(std::move(owned));
  skin::InitSkinLibrary();
  HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 50, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
  skin::PngSkin skin;
  skin.Attach(hwnd);
  const std::vector<uint8_t>& bytes = bench::SplashFrame();
  long faults = bench::PageFaults();
  for (auto _ : state) {
    if (!skin.SetBackImageFromBytes(bytes)) {
      state.SkipWithError("the frame did not decode");
      break;
    }
  }
  bench::ReportFaults(state, faults);
  const platform::PixelBuffer& shown = backend->Find(hwnd)->layered_picture;
  if (shown.width != kWidth || shown.height != kHeight) state.SkipWithError("nothing presented");
  DestroyWindow(hwnd);
  platform::InstallBackend(nullptr);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SkinSetBackImageFromBytes)->Unit(benchmark::kMillisecond);

using bench::BM_FloorLibpngAndCairo;
BENCHMARK(BM_FloorLibpngAndCairo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
