// The one line of an edit box laid out with Pango: where each character boundary of the UTF-16
// text lies in pixels, which boundary is nearest to a point, and the drawing of the line.
#pragma once

#include <cairo.h>

#include <string_view>
#include <vector>

#include "platform/gdi/cairo_ptr.h"
#include "platform/win32/gdi.h"

namespace platform::controls {

enum class Masked { kNo, kYes };  // password boxes show one '*' per character

class EditLayout {
 public:
  EditLayout(HFONT font, std::u16string_view text, Masked masked);

  // x of a boundary (a UTF-16 offset into the text) from the start of the line.
  int XOfOffset(size_t offset) const;
  // The boundary nearest to x (pixels from the start of the line).
  size_t OffsetAtX(int x) const;
  int width() const { return width_; }
  int line_height() const { return line_height_; }
  // Pixels from the top of the line to the baseline of its text.
  int baseline() const { return baseline_; }

  // Draws the line with its start at (x, y) in the current source colour.
  void Draw(cairo_t* cr, int x, int y) const;

 private:
  LayoutPtr layout_;
  // Parallel lists: each character's start in the UTF-16 text and in the laid-out UTF-8 text,
  // each ending with the lengths of both texts.
  std::vector<size_t> text_starts_;
  std::vector<int> utf8_starts_;
  int width_ = 0;
  int line_height_ = 0;
  int baseline_ = 0;
};

}  // namespace platform::controls
