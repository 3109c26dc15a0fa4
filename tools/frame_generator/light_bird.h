// The winged bird of light: a slim glowing body, a crest, two wings of sweeping feather strokes
// that flap, and long streaming tail plumes.
#pragma once

#include "glow_canvas.h"
#include "light_brush.h"

namespace frames {

struct BirdPose {
  Point centre;           // scene position of the body's middle
  double heading = 0;     // radians; the direction the head points (scene y grows downwards)
  double scale = 1;       // 1 gives a wingspan of about 170 scene units
  double wing_phase = 0;  // radians; one flap per 2 pi
  double fold = 0;        // 0 wings open, 1 wings swept back along the body for a dive
  double formation = 1;   // 0 nothing yet, 1 every stroke fully lit; strokes appear in turn
  double brightness = 1;  // overall intensity
};

void DrawLightBird(GlowCanvas& canvas, const BirdPose& pose);

// Scene position of a wing tip (side -1 or +1) or of the tail's end (side 0), for the bolts and
// droplets that trail the bird.
Point BirdAnchor(const BirdPose& pose, int side);

}  // namespace frames
