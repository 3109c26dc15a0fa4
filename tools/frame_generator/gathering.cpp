// Frames 1-10: small strokes and droplets of light spiral in towards the gathering point, bolts
// leap between them, and a glow grows where the bird will appear.
#include <cmath>

#include "lightning_bolt.h"
#include "scene_math.h"
#include "seeded_random.h"
#include "splash_timeline.h"

namespace frames {
namespace {

constexpr int kMotes = 44;
constexpr int kFirstMotes = 9;  // visible from frame 1; the others join over the next frames
constexpr double kArrivalFrame = 9.5;

struct Mote {
  double radius;    // starting distance from the gathering point
  double angle;     // starting angle
  double spin;      // radians turned on the way in
  int first_frame;  // frame in which it appears
  bool is_droplet;  // droplets are blobs, the others short strokes
  double size;
};

Mote MakeMote(uint64_t seed, int index) {
  SeededRandom random = SeededRandom::For(seed, 100, index);
  Mote mote;
  // Start anywhere in the scene, away from its edges and from the gathering point itself.
  Point start;
  do {
    start = {random.Uniform(25.0, kSceneWidth - 25.0), random.Uniform(20.0, kSceneHeight - 20.0)};
  } while (std::hypot(start.x - kGatherPoint.x, start.y - kGatherPoint.y) < 70.0);
  mote.radius = std::hypot(start.x - kGatherPoint.x, start.y - kGatherPoint.y);
  mote.angle = std::atan2(start.y - kGatherPoint.y, start.x - kGatherPoint.x);
  mote.spin = random.Uniform(1.4, 2.4);
  mote.first_frame =
      index < kFirstMotes ? 1 : 2 + (index - kFirstMotes) * 5 / (kMotes - kFirstMotes);
  mote.is_droplet = index >= kFirstMotes && random.Unit() < 0.4;
  mote.size = random.Uniform(0.8, 1.3);
  return mote;
}

// Position along the inward spiral; `travel` runs from 0 (start) to 1 (arrived).
Point MotePosition(const Mote& mote, double travel) {
  const double eased = std::pow(std::clamp(travel, -0.2, 1.0) + 0.2, 1.4) / std::pow(1.2, 1.4);
  const double distance = mote.radius * (1.0 - eased);
  const double angle = mote.angle + mote.spin * eased;
  return {kGatherPoint.x + std::cos(angle) * distance, kGatherPoint.y + std::sin(angle) * distance};
}

double Travel(int frame) { return (frame - 1) / (kArrivalFrame - 1); }

void DrawMote(GlowCanvas& canvas, const Mote& mote, int frame, uint64_t seed, int index) {
  if (frame < mote.first_frame) return;
  const double travel = Travel(frame);
  if (travel >= 1.0) return;
  SeededRandom flicker = SeededRandom::For(seed, 200 + frame, index);
  const double fade_in = frame == mote.first_frame && frame > 1 ? 0.6 : 1.0;
  const double intensity = (0.6 + 0.35 * travel) * fade_in * flicker.Uniform(0.8, 1.1);
  const Point here = MotePosition(mote, travel);
  if (mote.is_droplet) {
    Droplet(canvas, here, 4.5 * mote.size, intensity);
    return;
  }
  // A stroke is the mote's recent trail: a short piece of its spiral.
  GlowStroke(
      canvas,
      [&](cairo_t* cr) {
        for (int i = 0; i <= 6; ++i) {
          const Point p = MotePosition(mote, travel - 0.13 * (1.0 - i / 6.0));
          if (i == 0)
            cairo_move_to(cr, p.x, p.y);
          else
            cairo_line_to(cr, p.x, p.y);
        }
      },
      1.6 * mote.size, intensity);
  Droplet(canvas, here, 2.6 * mote.size, intensity * 0.9);
}

}  // namespace

void DrawGathering(GlowCanvas& canvas, int frame, uint64_t seed) {
  std::vector<Point> lit;
  for (int i = 0; i < kMotes; ++i) {
    const Mote mote = MakeMote(seed, i);
    DrawMote(canvas, mote, frame, seed, i);
    if (frame >= mote.first_frame && Travel(frame) < 1.0) {
      lit.push_back(MotePosition(mote, Travel(frame)));
    }
  }
  // Bolts leap from a few motes towards the centre, more of them as the light gathers.
  SeededRandom random = SeededRandom::For(seed, 300, frame);
  const int bolts = frame < 3 ? 0 : std::min(frame - 2, 4);
  for (int i = 0; i < bolts && !lit.empty(); ++i) {
    const Point from = lit[random.Below(static_cast<int>(lit.size()))];
    const Point to = Lerp(from, kGatherPoint, random.Uniform(0.55, 0.9));
    DrawBolt(canvas, MakeBolt(from, to, 0.22, 1, random), 1.1, 0.75);
  }
  // The glow at the centre swells until the bird takes its place.
  const double swell = Progress(frame, 4, 8);
  const double fade = 1.0 - Progress(frame, 8, 10);
  Droplet(canvas, kGatherPoint, 5.0 + 16.0 * swell, (0.25 + 0.75 * swell) * fade);
}

}  // namespace frames
