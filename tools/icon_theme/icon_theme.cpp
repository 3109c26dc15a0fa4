// icon_theme: writes each image of an icon file whose images are PNGs (as app/kestrune.ico is)
// into an icon theme folder, as SIZExSIZE/apps/NAME.png, byte for byte. The build runs it so that
// the installed theme icons are the very pictures the windows show.
// Usage: icon_theme ICON.ico THEME_DIR NAME
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

constexpr size_t kHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Le(const Bytes& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "icon_theme: %s\n", message.c_str());
  return 1;
}

// Writes the directory entry's image; an empty string when done, else what is wrong.
std::string WriteImage(const Bytes& icon, size_t entry, const std::filesystem::path& theme,
                       const std::string& name) {
  const size_t at = kHeaderSize + entry * kEntrySize;
  const uint32_t side = icon[at] == 0 ? 256 : icon[at];  // 0 stands for 256
  const uint32_t size = Le(icon, at + 8, 4);
  const uint32_t offset = Le(icon, at + 12, 4);
  if (offset > icon.size() || size > icon.size() - offset || size < sizeof kPngSignature ||
      !std::equal(std::begin(kPngSignature), std::end(kPngSignature), icon.begin() + offset)) {
    return "image " + std::to_string(entry) + " is not a whole PNG inside the file";
  }
  const std::string folder = std::to_string(side) + "x" + std::to_string(side);
  const std::filesystem::path dir = theme / folder / "apps";
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / (name + ".png"), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(icon.data() + offset), size);
  return out.good() ? std::string() : "cannot write " + (dir / (name + ".png")).string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: icon_theme ICON.ico THEME_DIR NAME");
  std::ifstream in(argv[1], std::ios::binary);
  const Bytes icon((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (icon.size() < kHeaderSize || Le(icon, 0, 2) != 0 || Le(icon, 2, 2) != 1) {
    return Fail(std::string(argv[1]) + " is not an icon file");
  }
  const uint32_t count = Le(icon, 4, 2);
  if (count == 0 || icon.size() < kHeaderSize + count * kEntrySize) {
    return Fail(std::string(argv[1]) + " has a short image directory");
  }
  for (size_t entry = 0; entry < count; ++entry) {
    const std::string problem = WriteImage(icon, entry, argv[2], argv[3]);
    if (!problem.empty()) return Fail(problem);
  }
  return 0;
}
