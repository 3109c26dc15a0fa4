// The splash window's handlers: attach the skin and start the first timer when the window is
// created, then one timer per frame, each showing its frame and starting the next; the last
// one opens the main window and has the splash window destroyed.
#pragma once

#include <cstdint>
#include <span>

#include "splash/splash_frames.h"

namespace program {

// The created event of the splash window.
void OnSplashCreated();
// The timer event of timer k (1 to kFrameCount): one timer per frame.
void OnFrameTimer(int k);
// A handler without arguments for timer k, for the window definition; nullptr outside
// 1..kFrameCount.
using TimerHandler = void (*)();
TimerHandler FrameTimerHandler(int k);

// Where the frames come from: the embedded set unless a test shows other bytes.
using FrameSource = std::span<const uint8_t> (*)(int k);
void UseFrameSource(FrameSource source);

}  // namespace program
