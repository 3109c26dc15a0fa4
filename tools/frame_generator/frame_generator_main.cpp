// frame_generator: draws the 35 splash frames and writes them as frame_01.png .. frame_35.png.
// Usage: frame_generator OUTPUT_DIR [--seed N]. The same seed always gives the same bytes.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "glow_canvas.h"
#include "png_frame_writer.h"
#include "splash_timeline.h"

namespace {

// Used when no --seed is given, so changing it changes the frames of every plain run.
constexpr uint64_t kDefaultSeed = 20250611;
// Share of fully transparent pixels every frame must keep.
constexpr double kMinTransparent = 0.65;
// Both limits are inclusive. A share above this one means a nearly empty frame.
constexpr double kMaxTransparent = 0.95;

// What is kept of a frame once drawn: its encoded file and the measurements main checks and
// prints. The raw pixels are dropped.
struct RenderedFrame {
  std::vector<uint8_t> png;
  double transparent = 0;  // share of pixels with alpha 0
  int max_alpha = 0;
  // Printed only; it does not decide whether a frame is accepted.
  int edge_pixels = 0;  // visible pixels on the outermost rows and columns, for checking layout
};

RenderedFrame RenderFrame(int frame, uint64_t seed) {
  frames::GlowCanvas canvas;
  frames::DrawSplashFrame(canvas, frame, seed);
  const std::vector<uint8_t> rgba = frames::ToStraightRgba(canvas.Compose());
  RenderedFrame out;
  size_t transparent = 0;
  // Starts at 3 and steps by 4 to visit the alpha byte of each RGBA pixel.
  for (size_t i = 3; i < rgba.size(); i += 4) {
    transparent += rgba[i] == 0;
    out.max_alpha = std::max<int>(out.max_alpha, rgba[i]);
  }
  out.transparent = static_cast<double>(transparent) / (rgba.size() / 4);
  const int last = frames::kFramePixels - 1;
  // Walks all four sides at once. Each corner belongs to two sides, so a visible corner pixel
  // counts twice.
  for (int i = 0; i <= last; ++i) {
    for (const auto& [x, y] :
         {std::pair{i, 0}, std::pair{i, last}, std::pair{0, i}, std::pair{last, i}}) {
      out.edge_pixels += rgba[(static_cast<size_t>(y) * frames::kFramePixels + x) * 4 + 3] != 0;
    }
  }
  out.png = frames::EncodePng(rgba, frames::kFramePixels, frames::kFramePixels);
  return out;
}

// Frame 7 in "out" gives "out/frame_07.png". The directory has to exist already, since nothing
// here creates it.
std::string FramePath(const std::string& directory, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%02d.png", frame);
  return directory + name;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // Flushing before the check brings out errors that buffered data would hide until the file
  // closes. A file that failed to open also ends up false here.
  return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
  const bool has_seed = argc == 4 && std::string(argv[2]) == "--seed";
  uint64_t seed = kDefaultSeed;
  if (has_seed) {
    const std::string text = argv[3];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // Parsing stops at the first character that is no digit, so "12x" gives no error but leaves
    // end short of the text's end. Numbers too large for 64 bits come back as an error.
    if (error != std::errc() || end != text.data() + text.size()) {
      std::fprintf(stderr, "seed must be a whole number from 0 to 2^64 - 1: %s\n", argv[3]);
      return 2;
    }
  }
  if (argc != 2 && !has_seed) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [--seed N]\n", argv[0]);
    return 2;
  }
  const std::string directory = argv[1];

  // Render and check every frame before writing any, so a bad set never replaces a good one.
  std::vector<RenderedFrame> rendered;
  bool in_bounds = true;
  int set_max_alpha = 0;
  size_t total = 0;
  for (int frame = 1; frame <= frames::kFrameCount; ++frame) {
    rendered.push_back(RenderFrame(frame, seed));
    // This reference is good only until the next push_back, which may move the vector's elements.
    const RenderedFrame& r = rendered.back();
    const bool ok = !r.png.empty() && r.transparent >= kMinTransparent &&
                    r.transparent <= kMaxTransparent && r.max_alpha <= frames::kMaxAlpha;
    std::printf("frame %2d: %7zu bytes, %5.1f %% transparent, max alpha %3d, %3d edge pixels%s\n",
                frame, r.png.size(), r.transparent * 100.0, r.max_alpha, r.edge_pixels,
                ok ? "" : "  OUT OF BOUNDS");
    // The loop goes on after a bad frame, so one run reports them all.
    in_bounds = in_bounds && ok;
    set_max_alpha = std::max(set_max_alpha, r.max_alpha);
    total += r.png.size();
  }
  std::printf("total %zu bytes, highest alpha %d\n", total, set_max_alpha);
  // Single frames may be dimmer than kMaxAlpha, but at least one in the set must reach it exactly.
  if (!in_bounds || set_max_alpha != frames::kMaxAlpha) {
    std::fprintf(stderr, "frame set out of bounds; nothing written\n");
    return 1;
  }
  for (int frame = 1; frame <= frames::kFrameCount; ++frame) {
    const std::string path = FramePath(directory, frame);
    if (!WriteFile(path, rendered[frame - 1].png)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
