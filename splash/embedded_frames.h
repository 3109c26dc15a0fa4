// Internal to splash_frames: the table that the build generates from splash/frames/*.png.
#pragma once

#include "splash/splash_frames.h"

namespace splash::internal {

// Stored forms of frames 1 to kFrameCount, in order; defined in the generated source.
extern const StoredBytes kEmbeddedFrames[kFrameCount];

}  // namespace splash::internal
