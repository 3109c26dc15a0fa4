// From a click on "生成" to the QR picture in the picture box, on the headless backend against
// the bundled chartd over HTTPS on loopback: request, fetch, conversion to JPEG, temporary files
// and the picture box, as a person waits for them. Wall time per click.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/frame.h"
#include "app/program.h"
#include "chartd_process.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/win32/user.h"
#include "qr/handlers/qr_handlers.h"

namespace {

HWND Main() { return app::WindowHandle("main"); }
HWND Control(const char* name) { return app::ControlHandle("main", name); }

void DrainMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) app::ProcessMessage(msg);
}

void Replace(platform::HeadlessBackend& backend, const char* box, const std::string& text) {
  SetFocus(Control(box));
  SendMessageA(Control(box), EM_SETSEL, 0, -1);
  backend.PressKey(Main(), VK_DELETE);
  backend.TypeText(Main(), text);
  DrainMessages();
}

void ClickGenerate(platform::HeadlessBackend& backend) {
  RECT rect;
  GetWindowRect(Control("按钮1"), &rect);
  POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ScreenToClient(Main(), &centre);
  backend.Click(Main(), centre.x, centre.y);
  DrainMessages();
}

void BM_ClickToPicture(benchmark::State& state) {
  chartd_test::Chartd chartd;
  if (!chartd.running()) {
    state.SkipWithError("chartd did not start");
    return;
  }
  auto owned = std::make_unique<platform::HeadlessBackend>();
  platform::HeadlessBackend& backend = *owned;
  platform::InstallBackend(std::move(owned));
  kestrune::FetchOptions options = kestrune::DefaultFetchOptions();
  options.extra_ca_file = chartd_test::PkiFile("ca.pem");
  qr::UseChartService(chartd.base(), options);
  app::FrameStartUp(app::ProgramWindowDefinitions());
  app::LoadWindow("main");
  DrainMessages();
  const std::string side = std::to_string(state.range(0));
  Replace(backend, "编辑框2", side);
  Replace(backend, "编辑框3", side);

  size_t bytes = 0;
  for (auto _ : state) {
    ClickGenerate(backend);
    bytes = app::ReadPicture("main", "图片框1").size();
    if (bytes == 0) {
      state.SkipWithError("no picture");
      break;
    }
  }
  state.counters["jpeg_bytes"] = static_cast<double>(bytes);
  DestroyWindow(Main());
  DrainMessages();
  platform::InstallBackend(nullptr);
}
BENCHMARK(BM_ClickToPicture)->Arg(150)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
