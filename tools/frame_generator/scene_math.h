// Small helpers for timing and placing things in the scene.
#pragma once

#include <algorithm>
#include <cmath>

#include "light_brush.h"

namespace frames {

inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline Point Lerp(Point a, Point b, double t) { return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)}; }

// 0 at or before `start`, 1 at or after `end`, linear in between.
inline double Progress(double value, double start, double end) {
  return std::clamp((value - start) / (end - start), 0.0, 1.0);
}

inline double EaseInOut(double t) { return t * t * (3.0 - 2.0 * t); }

inline Point Along(Point from, double angle, double length) {
  return {from.x + std::cos(angle) * length, from.y + std::sin(angle) * length};
}

}  // namespace frames
