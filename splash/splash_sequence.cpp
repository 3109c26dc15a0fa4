// The splash sequence: a chain of one-shot timers, one per frame.
#include "splash/splash_sequence.h"

#include <array>
#include <string>
#include <utility>

#include "app/frame.h"
#include "skin/png_skin.h"
#include "skin/skin_library.h"
#include "splash/splash_frames.h"

namespace splash {
namespace {

constexpr char kSplash[] = "splash";
constexpr char kMain[] = "main";
constexpr int kFirstPeriodMs = 10;
constexpr int kFramePeriodMs = 50;

std::string TimerName(int k) { return "时钟" + std::to_string(k); }

template <size_t... K>
constexpr std::array<TimerHandler, sizeof...(K)> MakeHandlers(std::index_sequence<K...>) {
  return {+[] { OnFrameTimer(static_cast<int>(K) + 1); }...};
}

constexpr auto kHandlers = MakeHandlers(std::make_index_sequence<kFrameCount>());

FrameSource frame_source = FramePng;

}  // namespace

void OnSplashCreated() {
  HWND handle = app::WindowHandle(kSplash);
  if (skin::PngSkin* skin = skin::GlobalSkin()) skin->Attach(handle);
  app::SetTimerPeriod(kSplash, TimerName(1), kFirstPeriodMs);
}

void OnFrameTimer(int k) {
  // A frame that does not decode leaves the previous one on the screen; the chain goes on.
  if (skin::PngSkin* skin = skin::GlobalSkin()) skin->SetBackImageFromBytes(frame_source(k));
  if (k < kFrameCount) {
    app::SetTimerPeriod(kSplash, TimerName(k + 1), kFramePeriodMs);
    app::SetTimerPeriod(kSplash, TimerName(k), 0);
    return;
  }
  app::SetTimerPeriod(kSplash, TimerName(k), 0);
  // The main window must be open before the splash window goes, or the quit rule would end the
  // program.
  app::LoadWindow(kMain);
  app::DestroyWindowDeferred(kSplash);
}

void UseFrameSource(FrameSource source) { frame_source = source != nullptr ? source : FramePng; }

TimerHandler FrameTimerHandler(int k) {
  return k >= 1 && k <= kFrameCount ? kHandlers[static_cast<size_t>(k - 1)] : nullptr;
}

}  // namespace splash
