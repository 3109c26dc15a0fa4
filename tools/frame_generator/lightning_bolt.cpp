// Midpoint displacement: split every segment at its middle, push the middle sideways by a random
// share of the segment's length, repeat; five rounds give 33 points of believable jaggedness.
#include "lightning_bolt.h"

#include <cmath>

namespace frames {
namespace {

constexpr int kRounds = 5;

std::vector<Point> Displace(Point from, Point to, double roughness, SeededRandom& random) {
  std::vector<Point> points{from, to};
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Point> finer;
    finer.reserve(points.size() * 2);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const Point a = points[i];
      const Point b = points[i + 1];
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double shift = random.Uniform(-roughness, roughness);
      finer.push_back(a);
      // Perpendicular of (dx, dy) scaled by `shift` moves the midpoint sideways.
      finer.push_back({(a.x + b.x) / 2 - dy * shift, (a.y + b.y) / 2 + dx * shift});
    }
    finer.push_back(points.back());
    points = std::move(finer);
  }
  return points;
}

}  // namespace

Bolt MakeBolt(Point from, Point to, double roughness, int branch_count, SeededRandom& random) {
  Bolt bolt;
  bolt.trunk = Displace(from, to, roughness, random);
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  const double heading = std::atan2(to.y - from.y, to.x - from.x);
  for (int i = 0; i < branch_count; ++i) {
    const size_t start = 4 + random.Below(static_cast<int>(bolt.trunk.size()) - 8);
    const double side = random.Unit() < 0.5 ? -1.0 : 1.0;
    const double angle = heading + side * random.Uniform(0.35, 0.9);
    const double reach = length * random.Uniform(0.18, 0.38);
    const Point origin = bolt.trunk[start];
    const Point end{origin.x + std::cos(angle) * reach, origin.y + std::sin(angle) * reach};
    bolt.branches.push_back(Displace(origin, end, roughness, random));
  }
  return bolt;
}

void DrawBolt(GlowCanvas& canvas, const Bolt& bolt, double width, double intensity) {
  GlowPolyline(canvas, bolt.trunk, width, intensity);
  for (const auto& branch : bolt.branches)
    GlowPolyline(canvas, branch, width * 0.6, intensity * 0.7);
}

}  // namespace frames
