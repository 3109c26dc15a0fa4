// A decoded picture handed over one row at a time, so a conversion never holds more than a row
// of pixels unless the format forces it (interlaced PNG, bottom-up BMP are read from memory).
#pragma once

#include <cstdint>
#include <memory>

namespace qr {

class PictureSource {
 public:
  PictureSource(uint32_t width, uint32_t height) : width_(width), height_(height) {}
  virtual ~PictureSource() = default;
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }

  // Fills rgb (Width() * 3 bytes, 8-bit R, G, B) with the next row, top to bottom. False when
  // the picture turns out to be broken; no more rows are read after that.
  virtual bool ReadRow(uint8_t* rgb) = 0;

 private:
  uint32_t width_;
  uint32_t height_;
};

// What a decoder says about a file: not its format (the next decoder tries), its format but
// broken (the conversion fails), or a source ready to deliver rows.
enum class DecodeStatus { kNotMine, kBroken, kReady };

struct OpenedPicture {
  DecodeStatus status = DecodeStatus::kNotMine;
  std::unique_ptr<PictureSource> source;
};

}  // namespace qr
