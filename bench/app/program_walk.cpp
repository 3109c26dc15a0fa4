// Walks the program through its whole path on the headless backend so that its peak memory can
// be read from outside (/usr/bin/time -v): the splash animation, one generation against a chart
// service, one save, then the main window closed. "start" mode closes the splash window at its
// first frame instead, which gives the floor: the program started and ended, nothing done.
// "shown" mode closes the main window once the splash has played and the window has been drawn:
// the program at rest, so that the full walk's difference from it is the fetch and the save.
//
//   program_walk full CHART_BASE CA_FILE SAVE_PATH
//   program_walk start
//   program_walk shown
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/frame.h"
#include "base/file_head.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/win32/user.h"
#include "program/control_names.h"
#include "program/program.h"
#include "program/qr_handlers.h"

namespace {

// The splash plays 35 frames 50 ms apart; the main window is up well before this time.
constexpr int64_t kAfterSplashMs = 3000;

void ClickButton(platform::HeadlessBackend& backend, const char* button) {
  const HWND main = app::WindowHandle(program::names::kMainWindow);
  RECT rect;
  GetWindowRect(app::ControlHandle(program::names::kMainWindow, button), &rect);
  POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ScreenToClient(main, &centre);
  backend.Click(main, centre.x, centre.y);
}

// Runs the action once the picture box shows a picture. The fetch runs in real time on a worker
// thread while the backend's clock moves on, so the next step waits for what a person sees; a
// picture that has not come within the fetch's own time-out never will, and the walk ends.
void WhenPictureShows(platform::HeadlessBackend& backend, std::function<void()> action,
                      std::chrono::steady_clock::time_point deadline =
                          std::chrono::steady_clock::now() + std::chrono::seconds(30)) {
  backend.After(50, [&backend, action, deadline] {
    if (!app::ReadPicture(program::names::kMainWindow, program::names::kPictureBox).empty())
      return action();
    if (std::chrono::steady_clock::now() < deadline)
      return WhenPictureShows(backend, action, deadline);
    std::fprintf(stderr,
                 "program_walk: no picture came (is chartd serving, is the CA file right?)\n");
    backend.Close(app::WindowHandle(program::names::kMainWindow));
  });
}

// Generation, then save and close once the picture is there.
void ScriptGenerateAndSave(platform::HeadlessBackend& backend, const std::string& save_path) {
  backend.At(backend.NowMs() + kAfterSplashMs, [&backend, save_path] {
    ClickButton(backend, program::names::kGenerateButton);
    WhenPictureShows(backend, [&backend, save_path] {
      backend.ScriptSaveDialog(save_path);
      ClickButton(backend, program::names::kSaveButton);
      backend.After(100,
                    [&backend] { backend.Close(app::WindowHandle(program::names::kMainWindow)); });
    });
  });
}

// Read without iostreams, which would touch more of the C++ library than the program itself does.
bool StartsAsJpeg(const std::string& path) {
  return base::ReadFileHead(path, 2) == std::optional<std::string>("\xFF\xD8");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (!((mode == "start" || mode == "shown") && argc == 2) && !(mode == "full" && argc == 5)) {
    std::fprintf(stderr,
                 "usage: program_walk full CHART_BASE CA_FILE SAVE_PATH\n"
                 "       program_walk start\n"
                 "       program_walk shown\n");
    return 2;
  }
  auto owned = std::make_unique<platform::HeadlessBackend>();
  platform::HeadlessBackend& backend = *owned;
  platform::InstallBackend(std::move(owned));
  if (mode == "start") {
    backend.At(backend.NowMs() + 10,
               [&backend] { backend.Close(app::WindowHandle(program::names::kSplashWindow)); });
    return app::RunProgram(program::EntrySequence);
  }
  if (mode == "shown") {
    backend.At(backend.NowMs() + kAfterSplashMs,
               [&backend] { backend.Close(app::WindowHandle(program::names::kMainWindow)); });
    return app::RunProgram(program::EntrySequence);
  }
  qr::FetchOptions options = qr::DefaultFetchOptions();
  // The program works in its own folder: paths given relative to ours are made absolute first.
  const std::string ca_file = std::filesystem::absolute(argv[3]).string();
  const std::string save_path = std::filesystem::absolute(argv[4]).string();
  options.extra_ca_file = ca_file;
  program::UseChartService(argv[2], options);
  ScriptGenerateAndSave(backend, save_path);
  const int code = app::RunProgram(program::EntrySequence);
  if (code != 0 || !StartsAsJpeg(save_path)) {
    std::fprintf(stderr, "program_walk: the generation or the save did not happen\n");
    return 1;
  }
  return 0;
}
