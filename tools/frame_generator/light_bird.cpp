// The bird is drawn in its own coordinates: head towards +x, wings along +y and -y, body length
// about 80 units. Each stroke appears at its own point of `formation`, so the bird seems to
// gather out of the strokes around it.
#include "light_bird.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene_math.h"

namespace frames {
namespace {

constexpr int kFeathers = 11;
constexpr int kTailPlumes = 5;
constexpr double kWingLength = 74.0;
constexpr double kDegree = M_PI / 180.0;

// How lit a stroke is that starts to appear at `threshold` of the formation.
double Lit(const BirdPose& pose, double threshold) {
  return std::clamp((pose.formation - threshold) * 3.0, 0.0, 1.0) * pose.brightness;
}

// The wing's leading-edge angle from the forward direction: flapping swings it between swept
// forward (wings up) and swept back; folding lays it along the body.
double LeadingAngle(const BirdPose& pose) {
  const double open = 62.0 * kDegree + 34.0 * kDegree * std::sin(pose.wing_phase);
  return open + (158.0 * kDegree - open) * pose.fold;
}

// Wings look shorter mid-stroke, when they point towards the viewer.
double WingReach(const BirdPose& pose) {
  const double flap = 0.82 + 0.18 * std::cos(pose.wing_phase) * std::cos(pose.wing_phase);
  return kWingLength * flap * (1.0 - 0.35 * pose.fold);
}

// A cubic curve, the shape of every feather and of each wing's arm.
struct Curve {
  Point p0, p1, p2, p3;

  Point At(double t) const {
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
  }
  void Trace(cairo_t* cr) const {
    cairo_move_to(cr, p0.x, p0.y);
    cairo_curve_to(cr, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
  }
};

// Angles are measured from the forward axis towards the wing's side, so both wings mirror.
double Side(int side, double angle) { return angle * side; }

// The arm: an arch from the shoulder out to the wing tip, bowing forward at the wrist.
Curve MakeArm(const BirdPose& pose, int side) {
  const double lead = LeadingAngle(pose);
  const double reach = WingReach(pose);
  const Point shoulder{6.0, side * 5.0};
  const Point tip = Along(shoulder, Side(side, lead + 18.0 * kDegree), reach);
  return {shoulder, Along(shoulder, Side(side, lead - 22.0 * kDegree), reach * 0.5),
          Along(tip, Side(side, lead + 18.0 * kDegree + 215.0 * kDegree), reach * 0.35), tip};
}

// Feather i grows from the arm and sweeps back towards the tail; the outer ones (primaries) are
// longer and point more outwards, the inner ones lie closer along the body.
Curve MakeFeather(const BirdPose& pose, int side, int i) {
  const double share = static_cast<double>(i) / (kFeathers - 1);
  const Curve arm = MakeArm(pose, side);
  const Point root = arm.At(0.12 + 0.86 * share);
  const double lead = LeadingAngle(pose);
  const double angle = Lerp(158.0 * kDegree, lead + 34.0 * kDegree, std::pow(share, 0.8));
  // The outermost primaries stand out like fingers.
  const double finger = 1.0 + 0.3 * Progress(share, 0.6, 1.0);
  // A slight irregularity keeps the feathers from looking like the teeth of a comb.
  const double irregular = 1.0 + 0.07 * std::sin(i * 2.3 + side);
  const double length =
      WingReach(pose) * (0.44 + 0.32 * share) * finger * irregular * (1.0 - 0.4 * pose.fold);
  const Point tip = Along(root, Side(side, angle), length);
  return {root, Along(root, Side(side, angle - 14.0 * kDegree), length * 0.4),
          Along(tip, Side(side, angle + 200.0 * kDegree), length * 0.35), tip};
}

void DrawWing(GlowCanvas& canvas, const BirdPose& pose, int side) {
  std::vector<Point> trailing_edge;
  for (int i = 0; i < kFeathers; ++i) {
    const Curve feather = MakeFeather(pose, side, i);
    const double lit = Lit(pose, 0.15 + 0.05 * i);
    GlowStroke(
        canvas, [&feather](cairo_t* cr) { feather.Trace(cr); }, 1.3 + 0.7 * i / (kFeathers - 1.0),
        lit * 0.8);
    if (i % 3 == 2) Droplet(canvas, feather.p3, 2.4, lit * 0.85);
    trailing_edge.push_back(feather.p3);
  }
  // A faint sheet of light between the arm and the feather tips, and a line through the tips.
  const Curve arm = MakeArm(pose, side);
  GlowFill(
      canvas,
      [&arm, &trailing_edge](cairo_t* cr) {
        arm.Trace(cr);
        for (auto p = trailing_edge.rbegin(); p != trailing_edge.rend(); ++p) {
          cairo_line_to(cr, p->x, p->y);
        }
      },
      Lit(pose, 0.4));
  GlowStroke(
      canvas,
      [&trailing_edge](cairo_t* cr) {
        cairo_move_to(cr, trailing_edge[0].x, trailing_edge[0].y);
        for (size_t i = 1; i < trailing_edge.size(); ++i) {
          const Point mid = Lerp(trailing_edge[i - 1], trailing_edge[i], 0.5);
          cairo_curve_to(cr, mid.x, mid.y, mid.x, mid.y, trailing_edge[i].x, trailing_edge[i].y);
        }
      },
      0.9, Lit(pose, 0.5) * 0.45);
  GlowStroke(
      canvas, [&arm](cairo_t* cr) { arm.Trace(cr); }, 3.0, Lit(pose, 0.1));
  Droplet(canvas, arm.p3, 3.4, Lit(pose, 0.2));
}

void DrawBody(GlowCanvas& canvas, const BirdPose& pose) {
  const double lit = Lit(pose, 0.0);
  const double stretch = 1.0 + 0.25 * pose.fold;
  // Two outlines of a slim spindle from the head back to the tail root, and a bright spine.
  for (int side : {-1, 1}) {
    GlowStroke(
        canvas,
        [side, stretch](cairo_t* cr) {
          cairo_move_to(cr, 36 * stretch, 0);
          cairo_curve_to(cr, 24 * stretch, side * 9.0, -6 * stretch, side * 11.0, -30 * stretch, 0);
        },
        2.0, lit * 0.8);
  }
  GlowStroke(
      canvas,
      [stretch](cairo_t* cr) {
        cairo_move_to(cr, 34 * stretch, 0);
        cairo_line_to(cr, -28 * stretch, 0);
      },
      3.0, lit);
  // Head, beak and a crest that sweeps back over the neck.
  Droplet(canvas, {38 * stretch, 0}, 7.0, lit);
  GlowStroke(
      canvas,
      [stretch](cairo_t* cr) {
        cairo_move_to(cr, 42 * stretch, 0);
        cairo_line_to(cr, 50 * stretch, 0.5);
      },
      1.6, lit * 0.9);
  for (int plume = -1; plume <= 1; ++plume) {
    GlowStroke(
        canvas,
        [plume, stretch, &pose](cairo_t* cr) {
          const double wave = std::sin(pose.wing_phase + plume) * 3.0;
          cairo_move_to(cr, 37 * stretch, plume * 2.0);
          cairo_curve_to(cr, 30 * stretch, plume * 10.0 + wave, 22 * stretch, plume * 14.0,
                         12 * stretch, plume * 16.0 + wave);
        },
        1.2, Lit(pose, 0.35) * 0.8);
  }
  // Heart of the bird: a soft bright core in the chest.
  Droplet(canvas, {10 * stretch, 0}, 9.0, lit * 0.7);
}

Point TailTip(const BirdPose& pose, int plume) {
  const double length =
      (78.0 + 22.0 * (std::abs(plume) == 1) - 8.0 * (plume == 0)) * (1.0 - 0.3 * pose.fold);
  const double spread = plume * (13.0 + 4.0 * std::abs(plume)) * (1.0 - 0.7 * pose.fold);
  return {-28.0 - length, spread + std::sin(pose.wing_phase * 0.5 + plume) * 6.0};
}

void DrawTail(GlowCanvas& canvas, const BirdPose& pose) {
  for (int plume = -(kTailPlumes / 2); plume <= kTailPlumes / 2; ++plume) {
    const Point tip = TailTip(pose, plume);
    const double sway = std::sin(pose.wing_phase - 1.2 + plume * 0.7) * 8.0;
    const double lit = Lit(pose, 0.3 + 0.06 * std::abs(plume));
    GlowStroke(
        canvas,
        [&](cairo_t* cr) {
          cairo_move_to(cr, -26, plume * 2.0);
          cairo_curve_to(cr, -50, plume * 4.0 + sway, tip.x + 30, tip.y - sway * 0.8, tip.x, tip.y);
        },
        1.6 - 0.3 * std::abs(plume), lit * 0.85);
    // A thicker root makes each plume taper from the body outwards.
    GlowStroke(
        canvas,
        [&](cairo_t* cr) {
          cairo_move_to(cr, -26, plume * 2.0);
          cairo_line_to(cr, -44, plume * 3.6 + sway * 0.3);
        },
        2.4 - 0.3 * std::abs(plume), lit * 0.6);
    Droplet(canvas, tip, 3.6, lit * 0.85);
  }
}

}  // namespace

void DrawLightBird(GlowCanvas& canvas, const BirdPose& pose) {
  ScopedPlacement placement(canvas, pose.centre.x, pose.centre.y, pose.heading, pose.scale);
  DrawTail(canvas, pose);
  DrawWing(canvas, pose, -1);
  DrawWing(canvas, pose, 1);
  DrawBody(canvas, pose);
}

Point BirdAnchor(const BirdPose& pose, int side) {
  const Point local = side == 0 ? TailTip(pose, 0) : MakeArm(pose, side).p3;
  const double c = std::cos(pose.heading);
  const double s = std::sin(pose.heading);
  return {pose.centre.x + (local.x * c - local.y * s) * pose.scale,
          pose.centre.y + (local.x * s + local.y * c) * pose.scale};
}

}  // namespace frames
