// Frames 8-28: the bird forms at the gathering point, climbs the left side, flies across the
// top to the right trailing bolts and droplets, turns, and tips over into its dive.
#include <cmath>

#include "light_bird.h"
#include "lightning_bolt.h"
#include "scene_math.h"
#include "seeded_random.h"
#include "splash_timeline.h"

namespace frames {
namespace {

constexpr int kFirstFrame = 8;
constexpr int kLoopEndFrame = 24;
constexpr double kFlapFrames = 5.0;  // one wing beat every 5 frames, a quarter second

// The climb follows an ellipse from its bottom, through its left and top, to its upper right.
constexpr Point kLoopCentre{225.0, 170.0};
constexpr double kLoopRadiusX = 108.0;
constexpr double kLoopRadiusY = 56.0;

double LoopAngle(double frame) {
  const double t = Progress(frame, kFirstFrame, kLoopEndFrame);
  return (90.0 + 240.0 * (0.15 * t + 0.85 * EaseInOut(t))) * M_PI / 180.0;
}

Point LoopPosition(double frame) {
  const double a = LoopAngle(frame);
  return {kLoopCentre.x + kLoopRadiusX * std::cos(a), kLoopCentre.y + kLoopRadiusY * std::sin(a)};
}

// After the loop the bird banks up and round, then points straight down above the strike point.
struct Keyframe {
  Point centre;
  double heading_degrees;
};
constexpr Keyframe kTurn[] = {
    {{350.0, 122.0}, -45.0},          // frame 25
    {{318.0, 118.0}, -155.0},         // frame 26
    {{kStrikePoint.x, 82.0}, 90.0},   // frame 27
    {{kStrikePoint.x, 165.0}, 90.0},  // frame 28
};

BirdPose PoseAt(int frame) {
  BirdPose pose;
  pose.wing_phase = (frame - kFirstFrame) * 2.0 * M_PI / kFlapFrames;
  pose.formation = Lerp(0.35, 1.0, Progress(frame, kFirstFrame, kFirstFrame + 2));
  pose.scale = Lerp(0.45, 0.76, EaseInOut(Progress(frame, kFirstFrame, kFirstFrame + 6)));
  if (frame <= kLoopEndFrame) {
    pose.centre = LoopPosition(frame);
    const Point ahead = LoopPosition(frame + 0.25);
    pose.heading = std::atan2(ahead.y - pose.centre.y, ahead.x - pose.centre.x);
  } else {
    const Keyframe& key = kTurn[frame - kLoopEndFrame - 1];
    pose.centre = key.centre;
    pose.heading = key.heading_degrees * M_PI / 180.0;
    pose.fold = Progress(frame, 26, 28);
    pose.brightness = 1.0 + 0.3 * Progress(frame, 26, 28);
  }
  return pose;
}

// Bolts and droplets left behind: from the wing tips and the tail back to where they were.
void DrawTrail(GlowCanvas& canvas, int frame, uint64_t seed) {
  if (frame < kFirstFrame + 2) return;
  SeededRandom random = SeededRandom::For(seed, 400, frame);
  const BirdPose now = PoseAt(frame);
  const BirdPose before = PoseAt(frame - 1);
  const BirdPose earlier = PoseAt(frame - 2);
  if (frame >= 27) return;  // in the dive the beam carries the bolts
  const double strength = 0.85;
  DrawBolt(canvas, MakeBolt(BirdAnchor(now, 0), BirdAnchor(earlier, 0), 0.2, 1, random), 1.2,
           strength);
  const int side = frame % 2 == 0 ? 1 : -1;
  DrawBolt(canvas, MakeBolt(BirdAnchor(now, side), BirdAnchor(before, side), 0.25, 0, random), 0.9,
           strength * 0.8);
  for (int age = 1; age <= 3; ++age) {
    const BirdPose past = PoseAt(std::max(frame - age, kFirstFrame));
    for (int drop = 0; drop < 3; ++drop) {
      const Point at{past.centre.x + random.Uniform(-18, 18),
                     past.centre.y + random.Uniform(-14, 14)};
      Droplet(canvas, at, random.Uniform(1.6, 3.2), strength * (1.0 - age * 0.25));
    }
  }
}

}  // namespace

void DrawFlight(GlowCanvas& canvas, int frame, uint64_t seed) {
  DrawTrail(canvas, frame, seed);
  DrawLightBird(canvas, PoseAt(frame));
}

}  // namespace frames
