// The parts overlap by a frame or two so that one hands over to the next without a cut.
#include "splash_timeline.h"

namespace frames {

void DrawSplashFrame(GlowCanvas& canvas, int frame, uint64_t seed) {
  if (frame <= 10) DrawGathering(canvas, frame, seed);
  if (frame >= 8 && frame <= 28) DrawFlight(canvas, frame, seed);
  if (frame >= 27) DrawStrike(canvas, frame, seed);
}

}  // namespace frames
