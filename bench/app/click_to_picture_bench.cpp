// From a click on "生成" to the QR picture in the picture box, on the headless backend against
// the bundled chartd over HTTPS on loopback: request, fetch, conversion to JPEG, temporary files
// and the picture box, as a person waits for them. Wall time per click; beside it the floor of
// the same work done directly: a curl fetch with a warm TLS session, the conversion, and the
// decoding of the JPEG.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/frame.h"
#include "chartd_process.h"
#include "codecs/decode_image.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/win32/user.h"
#include "program/control_names.h"
#include "program/program.h"
#include "program/qr_handlers.h"
#include "qr/make_qr_picture.h"

namespace {

HWND Main() { return app::WindowHandle(program::names::kMainWindow); }
HWND Control(const char* name) { return app::ControlHandle(program::names::kMainWindow, name); }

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
  GetWindowRect(Control(program::names::kGenerateButton), &rect);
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
  qr::FetchOptions options = qr::DefaultFetchOptions();
  options.extra_ca_file = chartd_test::PkiFile("ca.pem");
  program::UseChartService(chartd.base(), options);
  app::FrameStartUp(program::ProgramWindowDefinitions());
  app::LoadWindow(program::names::kMainWindow);
  DrainMessages();
  const std::string side = std::to_string(state.range(0));
  Replace(backend, program::names::kWidthBox, side);
  Replace(backend, program::names::kHeightBox, side);

  size_t bytes = 0;
  for (auto _ : state) {
    ClickGenerate(backend);
    bytes = app::ReadPicture(program::names::kMainWindow, program::names::kPictureBox).size();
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

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<base::Bytes*>(user);
  body->insert(body->end(), data, data + size * count);
  return size * count;
}

// One GET over a new connection that resumes the shared TLS session.
base::Bytes FloorFetch(CURLSH* share, const std::string& url, const std::string& ca_file) {
  base::Bytes body;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_SHARE, share);
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return body;
}

void BM_ClickToPictureFloor(benchmark::State& state) {
  chartd_test::Chartd chartd;
  if (!chartd.running()) {
    state.SkipWithError("chartd did not start");
    return;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURLSH* share = curl_share_init();
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  const std::string side = std::to_string(state.range(0));
  const std::string url = chartd.base() + "/chart?cht=qr&chs=" + side + "x" + side +
                          "&choe=UTF-8&chld=L|2&chl=https%3A%2F%2Fkestrune.example%2F";
  const std::string ca_file = chartd_test::PkiFile("ca.pem");
  FloorFetch(share, url, ca_file);  // warms the session
  for (auto _ : state) {
    const base::Bytes jpeg = qr::AnswerToJpeg(FloorFetch(share, url, ca_file));
    auto picture = codecs::DecodeImage(jpeg, codecs::kOlePictureFormats);
    if (!picture) {
      state.SkipWithError("no picture");
      break;
    }
    benchmark::DoNotOptimize(picture);
  }
  curl_share_cleanup(share);
}
BENCHMARK(BM_ClickToPictureFloor)->Arg(150)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
