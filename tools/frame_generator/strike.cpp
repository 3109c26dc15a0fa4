// Frames 27-35: a beam of light falls from the top onto the strike point, bursts into spikes,
// a ring and flying sparks, and the sparks and small blobs fade away.
#include <cmath>

#include "lightning_bolt.h"
#include "scene_math.h"
#include "seeded_random.h"
#include "splash_timeline.h"

namespace frames {
namespace {

constexpr int kImpactFrame = 29;
constexpr int kSpikes = 22;
constexpr int kSparks = 46;

// The beam: from the top edge down to where its head has reached in this frame.
void DrawBeam(GlowCanvas& canvas, int frame, uint64_t seed) {
  static constexpr double kHeadY[] = {82.0, 165.0, kStrikePoint.y, kStrikePoint.y, kStrikePoint.y};
  static constexpr double kWidth[] = {1.2, 3.5, 6.0, 4.0, 2.0};
  static constexpr double kIntensity[] = {0.5, 0.9, 1.2, 0.9, 0.45};
  const int step = frame - 27;
  if (step < 0 || step >= 5) return;
  const double head = kHeadY[step];
  GlowStroke(
      canvas,
      [head](cairo_t* cr) {
        cairo_move_to(cr, kStrikePoint.x, -10);
        cairo_line_to(cr, kStrikePoint.x, head);
      },
      kWidth[step], kIntensity[step]);
  // Crackling bolts run alongside the beam.
  SeededRandom random = SeededRandom::For(seed, 500, frame);
  for (int i = 0; i < 2 && step >= 1; ++i) {
    const double top = random.Uniform(0, head * 0.4);
    const Point from{kStrikePoint.x + random.Uniform(-6, 6), top};
    const Point to{kStrikePoint.x + random.Uniform(-10, 10), head - random.Uniform(0, 20)};
    DrawBolt(canvas, MakeBolt(from, to, 0.12, 1, random), 0.9, kIntensity[step] * 0.6);
  }
}

struct Spike {
  double angle;
  double length;
  bool jagged;
};

Spike MakeSpike(uint64_t seed, int index) {
  SeededRandom random = SeededRandom::For(seed, 600, index);
  Spike spike;
  spike.angle = 2.0 * M_PI * (index + random.Uniform(-0.35, 0.35)) / kSpikes;
  // The strike is near the bottom: spikes into the ground stay short.
  const bool downwards = std::sin(spike.angle) > 0.25;
  spike.length = random.Uniform(55.0, 120.0) * (downwards ? 0.35 : 1.0);
  spike.jagged = index % 3 == 0;
  return spike;
}

// Spikes shoot out from the strike point, then their inner ends run after their tips.
void DrawSpikes(GlowCanvas& canvas, int frame, uint64_t seed) {
  static constexpr double kOuter[] = {0.35, 0.7, 1.0, 1.12, 1.2};  // frames 29-33
  static constexpr double kInner[] = {0.0, 0.05, 0.15, 0.55, 0.9};
  static constexpr double kIntensity[] = {1.0, 1.0, 0.95, 0.6, 0.35};
  const int step = frame - kImpactFrame;
  if (step < 0 || step >= 5) return;
  SeededRandom random = SeededRandom::For(seed, 700, frame);
  for (int i = 0; i < kSpikes; ++i) {
    const Spike spike = MakeSpike(seed, i);
    const Point from = Along(kStrikePoint, spike.angle, spike.length * kInner[step] + 6.0);
    const Point to = Along(kStrikePoint, spike.angle, spike.length * kOuter[step]);
    const double width = 2.2 * (1.0 - 0.4 * step / 4.0);
    if (spike.jagged) {
      DrawBolt(canvas, MakeBolt(from, to, 0.18, 0, random), width * 0.7, kIntensity[step]);
    } else {
      GlowStroke(
          canvas,
          [from, to](cairo_t* cr) {
            cairo_move_to(cr, from.x, from.y);
            cairo_line_to(cr, to.x, to.y);
          },
          width, kIntensity[step] * 0.9);
    }
    if (step >= 1) Droplet(canvas, to, 2.2, kIntensity[step] * 0.8);
  }
}

// The flash at the strike point and a flat ring racing out along the ground.
void DrawFlashAndRing(GlowCanvas& canvas, int frame) {
  static constexpr double kFlashRadius[] = {30.0, 38.0, 34.0, 22.0, 12.0};
  static constexpr double kFlashIntensity[] = {1.0, 1.0, 0.9, 0.6, 0.35};
  static constexpr double kRing[] = {18.0, 45.0, 80.0, 112.0, 138.0};
  const int step = frame - kImpactFrame;
  if (step < 0 || step >= 5) return;
  Droplet(canvas, kStrikePoint, kFlashRadius[step], kFlashIntensity[step]);
  const double ring = kRing[step];
  GlowStroke(
      canvas,
      [ring](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, kStrikePoint.x, kStrikePoint.y);
        cairo_scale(cr, 1.0, 0.28);
        cairo_arc(cr, 0, 0, ring, 0, 2 * M_PI);
        cairo_restore(cr);
      },
      1.8, 0.8 * (1.0 - step / 5.0));
}

struct Spark {
  Point velocity;  // scene units per frame
  bool is_blob;
  double size;
};

Spark MakeSpark(uint64_t seed, int index) {
  SeededRandom random = SeededRandom::For(seed, 800, index);
  const double angle = random.Uniform(-M_PI + 0.15, -0.15);  // upwards and sideways
  const double speed = random.Uniform(16.0, 62.0);
  return {{std::cos(angle) * speed, std::sin(angle) * speed * 0.8},
          random.Unit() < 0.45,
          random.Uniform(0.7, 1.4)};
}

// Sparks fly out of the burst, slow down, sink and fade; blobs drift and dim.
void DrawSparks(GlowCanvas& canvas, int frame, uint64_t seed) {
  const double age = frame - (kImpactFrame + 1);
  if (age < 0) return;
  static constexpr double kIntensity[] = {0.9, 0.9, 0.85, 0.75, 0.6, 0.42};  // frames 30-35
  const double intensity = kIntensity[static_cast<int>(age)];
  const int visible = frame == 35 ? kSparks * 2 / 3 : kSparks;
  SeededRandom flicker = SeededRandom::For(seed, 900, frame);
  auto position = [](const Spark& spark, double t) {
    const double drag = (1.0 - std::exp(-0.45 * t)) / 0.45;  // distance slows as air drags
    // Sparks fall; blobs are lighter than air and float up as they fade.
    const double gravity = spark.is_blob ? -0.9 : 1.6;
    return Point{kStrikePoint.x + spark.velocity.x * drag,
                 kStrikePoint.y + spark.velocity.y * drag + gravity * t * t};
  };
  for (int i = 0; i < visible; ++i) {
    const Spark spark = MakeSpark(seed, i);
    const double t = age + 1.0;
    const Point here = position(spark, t);
    const double lit = intensity * flicker.Uniform(0.7, 1.1);
    if (spark.is_blob) {
      Droplet(canvas, here, 2.6 * spark.size * (frame >= 34 ? 1.2 : 1.0), lit);
      continue;
    }
    const Point tail = position(spark, t - 0.35);
    GlowStroke(
        canvas,
        [here, tail](cairo_t* cr) {
          cairo_move_to(cr, tail.x, tail.y);
          cairo_line_to(cr, here.x, here.y);
        },
        1.2 * spark.size, lit);
  }
}

}  // namespace

void DrawStrike(GlowCanvas& canvas, int frame, uint64_t seed) {
  DrawBeam(canvas, frame, seed);
  DrawSpikes(canvas, frame, seed);
  DrawFlashAndRing(canvas, frame);
  DrawSparks(canvas, frame, seed);
}

}  // namespace frames
