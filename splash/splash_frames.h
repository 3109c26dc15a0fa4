// The frames of the splash animation, embedded in the program as constant PNG files.
//
// Each frame is kept in the stored form of a byte string: a 32-bit little-endian dimension
// count (always 1), a 32-bit little-endian byte count, then that many bytes of a complete PNG
// file (450 x 450, 8-bit RGBA, straight alpha). The data lives for the whole process and is
// read-only: callers get views into it, never copies, and there is nothing to free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace splash {

// A frame in its stored form: header and PNG bytes, `size` bytes in all from `data`.
struct StoredBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// The number of frames: the one place it is written (the build checks the embedded files' count).
constexpr int kFrameCount = 35;

// Frame k (1 to kFrameCount) in its stored form; empty ({nullptr, 0}) for any other k.
StoredBytes StoredFrame(int k);

// The PNG file of frame k, from its signature to the end of its IEND chunk; empty for any k
// outside 1 to kFrameCount.
std::span<const uint8_t> FramePng(int k);

// Tells the system that the frames' pages are not needed for now, once the animation is over:
// the bytes stay readable (touched again, they are read back from the program file), but no
// longer count in the process's resident memory.
void ReleaseFramePages();

}  // namespace splash
