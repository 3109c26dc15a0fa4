// Electric bolts: jagged polylines made by random midpoint displacement, with a few side branches.
#pragma once

#include <vector>

#include "light_brush.h"
#include "seeded_random.h"

namespace frames {

struct Bolt {
  std::vector<Point> trunk;
  std::vector<std::vector<Point>> branches;
};

// A bolt from `from` to `to`. `roughness` is the largest sideways jump as a fraction of a
// segment's length; `branch_count` side branches fork off the trunk.
Bolt MakeBolt(Point from, Point to, double roughness, int branch_count, SeededRandom& random);

// Draws the trunk at `width` and the branches thinner and dimmer.
void DrawBolt(GlowCanvas& canvas, const Bolt& bolt, double width, double intensity);

}  // namespace frames
