// The splash sequence: a chain of one-shot timers, one per frame.
#include "program/splash_sequence.h"

#include <array>
#include <string>
#include <utility>

#include "app/frame.h"
#include "program/control_names.h"
#include "skin/png_skin.h"
#include "skin/skin_library.h"
#include "splash/splash_frames.h"

namespace program {
namespace {

constexpr int kFirstPeriodMs = 10;
constexpr int kFramePeriodMs = 50;

template <size_t... K>
constexpr std::array<TimerHandler, sizeof...(K)> MakeHandlers(std::index_sequence<K...>) {
  return {+[] { OnFrameTimer(static_cast<int>(K) + 1); }...};
}

constexpr auto kHandlers = MakeHandlers(std::make_index_sequence<splash::kFrameCount>());

FrameSource frame_source = splash::FramePng;

}  // namespace

void OnSplashCreated() {
  HWND handle = app::WindowHandle(names::kSplashWindow);
  if (skin::PngSkin* skin = skin::GlobalSkin()) skin->Attach(handle);
  app::SetTimerPeriod(names::kSplashWindow, names::SplashTimer(1), kFirstPeriodMs);
}

void OnFrameTimer(int k) {
  // A frame that does not decode leaves the previous one on the screen; the chain goes on.
  if (skin::PngSkin* skin = skin::GlobalSkin()) skin->SetBackImageFromBytes(frame_source(k));
  if (k < splash::kFrameCount) {
    app::SetTimerPeriod(names::kSplashWindow, names::SplashTimer(k + 1), kFramePeriodMs);
    app::SetTimerPeriod(names::kSplashWindow, names::SplashTimer(k), 0);
    return;
  }
  app::SetTimerPeriod(names::kSplashWindow, names::SplashTimer(k), 0);
  splash::ReleaseFramePages();  // the animation is over
  // The main window must be open before the splash window goes, or the quit rule would end the
  // program.
  app::LoadWindow(names::kMainWindow);
  app::DestroyWindowDeferred(names::kSplashWindow);
}

void UseFrameSource(FrameSource source) {
  frame_source = source != nullptr ? source : splash::FramePng;
}

TimerHandler FrameTimerHandler(int k) {
  return k >= 1 && k <= splash::kFrameCount ? kHandlers[static_cast<size_t>(k - 1)] : nullptr;
}

}  // namespace program
