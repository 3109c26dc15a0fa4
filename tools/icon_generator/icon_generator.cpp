// icon_generator: draws the program's icon with Cairo at 128, 64, 48, 32 and 16 pixels and writes
// them as one icon file whose images are 32-bit PNGs. Usage: icon_generator OUTPUT.ico
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

cairo_status_t AppendToBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<Bytes*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void RoundedSquare(cairo_t* cr, double x, double y, double size, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + size - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + size - radius, y + size - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + size - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A finder pattern of a QR code: a 7x7 ring, a white ring, a 3x3 core, on a unit grid.
void FinderPattern(cairo_t* cr, double x, double y, double unit) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, x, y, 7 * unit, 7 * unit);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.05, 0.22, 0.45);
  cairo_rectangle(cr, x + unit, y + unit, 5 * unit, 5 * unit);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, x + 2 * unit, y + 2 * unit, 3 * unit, 3 * unit);
  cairo_fill(cr);
}

Bytes DrawIcon(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  double s = size;
  // A blue tile with a soft glow from the upper left.
  RoundedSquare(cr, 0.5, 0.5, s - 1, s * 0.2);
  cairo_pattern_t* tile = cairo_pattern_create_linear(0, 0, s, s);
  cairo_pattern_add_color_stop_rgb(tile, 0, 0.20, 0.62, 0.95);
  cairo_pattern_add_color_stop_rgb(tile, 1, 0.04, 0.20, 0.55);
  cairo_set_source(cr, tile);
  cairo_fill(cr);
  cairo_pattern_destroy(tile);
  // A 15x15 module grid: three finder patterns and a few data modules, white on blue.
  double margin = s * 0.16;
  double unit = (s - 2 * margin) / 15.0;
  FinderPattern(cr, margin, margin, unit);
  FinderPattern(cr, margin + 8 * unit, margin, unit);
  FinderPattern(cr, margin, margin + 8 * unit, unit);
  static const int kData[][2] = {{8, 8},  {9, 9},   {10, 8},  {11, 10}, {12, 12},
                                 {13, 9}, {9, 11},  {10, 13}, {12, 8},  {14, 11},
                                 {8, 12}, {13, 13}, {11, 14}, {14, 14}};
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (const auto& module : kData) {
    cairo_rectangle(cr, margin + module[0] * unit, margin + module[1] * unit, unit, unit);
  }
  cairo_fill(cr);
  cairo_destroy(cr);
  Bytes png;
  cairo_surface_write_to_png_stream(surface, AppendToBytes, &png);
  cairo_surface_destroy(surface);
  return png;
}

void PutLe16(Bytes& out, unsigned value) {
  out.push_back(static_cast<unsigned char>(value & 0xFF));
  out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}

void PutLe32(Bytes& out, uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_generator OUTPUT.ico\n");
    return 2;
  }
  const int sizes[] = {128, 64, 48, 32, 16};
  std::vector<Bytes> images;
  for (int size : sizes) images.push_back(DrawIcon(size));
  Bytes file;
  PutLe16(file, 0);
  PutLe16(file, 1);  // icon
  PutLe16(file, static_cast<unsigned>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    file.push_back(static_cast<unsigned char>(sizes[i] >= 256 ? 0 : sizes[i]));
    file.push_back(static_cast<unsigned char>(sizes[i] >= 256 ? 0 : sizes[i]));
    file.push_back(0);  // no palette
    file.push_back(0);
    PutLe16(file, 1);   // planes
    PutLe16(file, 32);  // bits per pixel
    PutLe32(file, static_cast<uint32_t>(images[i].size()));
    PutLe32(file, offset);
    offset += static_cast<uint32_t>(images[i].size());
  }
  for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}
