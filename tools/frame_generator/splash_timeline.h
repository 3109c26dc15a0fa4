// What each of the 35 splash frames shows: light gathering (frames 1-9), the bird of light
// forming, rising and flying (8-26), its dive as a beam and the burst where it strikes (27-33),
// and the sparks that remain (34-35).
#pragma once

#include <cstdint>

#include "glow_canvas.h"
#include "light_brush.h"

namespace frames {

constexpr int kFrameCount = 35;

// The point where the scattered light gathers and the bird is born, and where the beam strikes.
constexpr Point kGatherPoint{225.0, 226.0};  // bottom of the flight's loop
constexpr Point kStrikePoint{236.0, 262.0};

// Draws frame `frame` (1 to 35). Every random choice comes from `seed`, so a seed always gives
// the same picture.
void DrawSplashFrame(GlowCanvas& canvas, int frame, uint64_t seed);

// The parts of the timeline, each in its own file.
void DrawGathering(GlowCanvas& canvas, int frame, uint64_t seed);
void DrawFlight(GlowCanvas& canvas, int frame, uint64_t seed);
void DrawStrike(GlowCanvas& canvas, int frame, uint64_t seed);

}  // namespace frames
